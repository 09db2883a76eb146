// Corvane's settings in Qt's settings.
#include "creator/CorvaneSettings.h"

#include <QSettings>
#include <utility>

#include "creator/RecentFiles.h"

namespace corvane {

namespace {

// Reads and writes one value under "Settings/Template", opening QSettings anew in each call, so
// the object itself keeps only the application title.
QString Key() {
    return QString::fromLatin1(CorvaneSettings::kGroup) + QLatin1Char('/') +
           QString::fromLatin1(CorvaneSettings::kTemplateKey);
}

}  // namespace

CorvaneSettings::CorvaneSettings(QString title) : m_title(std::move(title)) {}

QString CorvaneSettings::TemplatePath() const {
    const QSettings settings(QString::fromLatin1(RecentFiles::kSettingsKey), m_title);
    // A value never stored comes back as an invalid QVariant, whose toString() is empty.
    return settings.value(Key()).toString();
}

void CorvaneSettings::SetTemplatePath(const QString& path) {
    QSettings settings(QString::fromLatin1(RecentFiles::kSettingsKey), m_title);
    settings.setValue(Key(), path);
}

}  // namespace corvane
