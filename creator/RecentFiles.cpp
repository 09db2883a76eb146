// The recent-file list in Qt's settings.
#include "creator/RecentFiles.h"

#include <QSettings>
#include <utility>

namespace corvane {

namespace {

QString EntryKey(int number) {
    return QString::fromLatin1(RecentFiles::kEntryPrefix) + QString::number(number);
}

}  // namespace

RecentFiles::RecentFiles(QString title) : m_title(std::move(title)) {
    QSettings settings(QString::fromLatin1(kSettingsKey), m_title);
    settings.beginGroup(QString::fromLatin1(kGroup));
    // Numbers with no stored path are skipped, so File1 and File3 load as entries 0 and 1, and the
    // next Save() renumbers them.
    for (int number = 1; number <= kMaxEntries; ++number) {
        const QString path = settings.value(EntryKey(number)).toString();
        if (!path.isEmpty()) {
            m_entries.append(path);
        }
    }
}

void RecentFiles::Add(const QString& path) {
    // Paths match by exact, case-sensitive text. With A, B, C, D held, adding C gives C, A, B, D.
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > kMaxEntries) {
        m_entries.removeLast();
    }
    Save();
}

void RecentFiles::Save() const {
    QSettings settings(QString::fromLatin1(kSettingsKey), m_title);
    // Must come before beginGroup(), which would make the key relative to the group. Clearing
    // first keeps no old higher number behind.
    settings.remove(QString::fromLatin1(kGroup));
    settings.beginGroup(QString::fromLatin1(kGroup));
    for (int i = 0; i < m_entries.size(); ++i) {
        settings.setValue(EntryKey(i + 1), m_entries[i]);
    }
}

}  // namespace corvane
