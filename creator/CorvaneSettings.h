// Corvane's own settings beside the recent-file list: the template chosen with File > Choose
// Template.
#pragma once

#include <QString>

namespace corvane {

// The chosen template's full path, stored as "Template" in the group "Settings" of the settings
// that also hold the recent-file list (organisation RecentFiles::kSettingsKey, application
// `title`). Empty while none has been chosen: the template in the start-up directory is then
// used.
class CorvaneSettings {
public:
    static constexpr char kGroup[] = "Settings";
    static constexpr char kTemplateKey[] = "Template";

    explicit CorvaneSettings(QString title);

    QString TemplatePath() const;
    void SetTemplatePath(const QString& path);

private:
    QString m_title;
};

}  // namespace corvane
