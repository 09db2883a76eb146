// The programs' texts in the desktop's language: our .qm files and Qt's own.
#include "platform/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

namespace {

constexpr char kTranslatorName[] = "stskit-translation";

// Loads `name` for `locale` from the first of `folders` that holds it into a new translator
// owned by the application, and installs it. False when no folder holds it.
bool Install(const QString& name, const QLocale& locale, const QStringList& folders) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            translator->setObjectName(QString::fromLatin1(kTranslatorName));
            QCoreApplication::installTranslator(translator.release());
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList TranslationFolders() {
    const QString bin = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(bin + QStringLiteral("/../share/stskit/translations")),
            QDir::cleanPath(bin + QStringLiteral("/../translations"))};
}

bool InstallTranslations(const QString& program, const QLocale& locale,
                         const QStringList& folders) {
    QCoreApplication* application = QCoreApplication::instance();
    for (QTranslator* old : application->findChildren<QTranslator*>(
             QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    // Our texts are written in English: an English desktop needs no file, and must not take one
    // of another language listed after English among its languages.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
        return false;
    }
    Install(QStringLiteral("qtbase"), locale, {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    Install(QStringLiteral("platform"), locale, folders);
    return Install(program, locale, folders);
}

}  // namespace platform
