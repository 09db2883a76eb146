// The programs' texts in the desktop's language.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// Where a program looks for its translations: the installed share/stskit/translations beside
// its bin folder, then the build tree's translations folder.
QStringList TranslationFolders();

// Puts the texts of `program` (its own file, "<program>_<language>.qm"), of the platform and
// shell ("platform_<language>.qm") and of Qt's own dialogs in `locale`'s language in place of
// the English ones, replacing any translation installed before. English, or a language with no
// translation, leaves every text as it is written. Returns true when the program's own file was
// found.
bool InstallTranslations(const QString& program, const QLocale& locale = QLocale::system(),
                         const QStringList& folders = TranslationFolders());

}  // namespace platform
