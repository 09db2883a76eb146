// Corvane's entry point: --help, --version, the wave files to make sets from and the document's
// file, if one is named.
#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include "creator/CorvaneApp.h"
#include "creator/StartFiles.h"
#include "platform/CommandLine.h"
#include "platform/Translation.h"

namespace {

// Answers the information options first through an application object that needs no display, then
// builds the graphical one, reads the command line again and hands its files to CCorvaneApp. Each
// stage can end the program early with an exit status. The usage texts stay untranslated here and
// are looked up anew for each stage, as translations are installed per application object.
const platform::ProgramUsage kCorvaneUsage = {
    "corvane",
    QT_TRANSLATE_NOOP("corvane",
                      "Makes a new .sts sample set beside each chosen wave file, from a template."),
    QT_TRANSLATE_NOOP("corvane", "FILE"),
    QT_TRANSLATE_NOOP("corvane",
                      "A wave file (.wav) becomes a new set beside it; any other file is opened as "
                      "the document, without being read (one at most)."),
    true,
};

// The usage in the installed language. Its texts stay until the next call.
platform::ProgramUsage TranslatedUsage() {
    // The returned structure holds bare pointers into these arrays, so they must outlive the call;
    // ordinary locals would leave the pointers dangling.
    static QByteArray description;
    static QByteArray argument;
    static QByteArray argumentHelp;
    description = QCoreApplication::translate("corvane", kCorvaneUsage.description).toUtf8();
    argument = QCoreApplication::translate("corvane", kCorvaneUsage.argument).toUtf8();
    argumentHelp = QCoreApplication::translate("corvane", kCorvaneUsage.argumentHelp).toUtf8();
    return {kCorvaneUsage.program, description.constData(), argument.constData(),
            argumentHelp.constData(), kCorvaneUsage.many};
}

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
    // Taken before any application object exists, because QApplication removes the options it
    // knows from argv.
    const QStringList arguments = platform::RawArguments(argc, argv);
    {
        // --help and --version need no display: an application without one gives them in the
        // desktop's language.
        int infoArgc = 1;
        // A count of 1 shows Qt only the program's name. The block destroys this object before
        // QApplication is built, as Qt allows one application object at a time.
        QCoreApplication info(infoArgc, argv);
        platform::InstallTranslations(QStringLiteral("corvane"));
        if (const std::optional<int> status =
                platform::AnswerInfoOptions(arguments, TranslatedUsage())) {
            return *status;
        }
    }
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("corvane"));
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), TranslatedUsage());
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    const QStringList documents = corvane::SplitStartFiles(line.files).documents;
    // No document is fine; two, as in 'corvane a.x b.x', end with status 2 before CCorvaneApp is
    // built.
    if (documents.size() > 1) {
        const QString text =
            QCoreApplication::translate("corvane",
                                        "corvane: opens one document, not %1\nTry 'corvane "
                                        "--help'.\n")
                .arg(documents.join(QLatin1Char(' ')));
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return kExitUsage;
    }
    CCorvaneApp app;
    return app.Run(line.files);
}
