// Corvane's entry point: --help, --version, the wave files to make sets from and the document's
// file, if one is named.
#include <QApplication>
#include <cstdio>

#include "creator/CorvaneApp.h"
#include "creator/StartFiles.h"
#include "platform/CommandLine.h"
#include "platform/Translation.h"

namespace {

const platform::ProgramUsage kCorvaneUsage = {
    "corvane",
    "Makes a new .sts sample set beside each chosen wave file, from a template.",
    "FILE",
    "A wave file (.wav) becomes a new set beside it; any other file is opened as the document, "
    "without being read (one at most).",
    true,
};

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status =
            platform::AnswerInfoOptions(platform::RawArguments(argc, argv), kCorvaneUsage)) {
        return *status;
    }
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("corvane"));
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), kCorvaneUsage);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    const QStringList documents = corvane::SplitStartFiles(line.files).documents;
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
