// The recent-file list, kept in the program's settings and never shown.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// Up to four full paths, the latest first, stored as "File1" to "File4" in the group
// "Recent File List" of the settings of organisation kSettingsKey and application `title`.
class RecentFiles {
public:
    static constexpr int kMaxEntries = 4;
    static constexpr char kSettingsKey[] = "Local AppWizard-Generated Applications";
    static constexpr char kGroup[] = "Recent File List";
    static constexpr char kEntryPrefix[] = "File";

    // Reads the list kept for the application `title`; empty entries are left out.
    explicit RecentFiles(QString title);

    const QStringList& Entries() const { return m_entries; }

    // Puts path first, dropping an older entry of the same path and what passes four, and writes
    // the list back.
    void Add(const QString& path);

private:
    void Save() const;

    QString m_title;
    QStringList m_entries;
};

}  // namespace corvane
