// Corvane's entry point: --help, --version, and the document's file, if one is named.
#include <QApplication>

#include "creator/CorvaneApp.h"
#include "platform/CommandLine.h"

namespace {

const platform::ProgramUsage kCorvaneUsage = {
    "corvane",  "Makes a new .sts sample set beside each chosen wave file, from a template.",
    "DOCUMENT", "Opened as the document, without being read.",
    false,
};

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status =
            platform::AnswerInfoOptions(platform::RawArguments(argc, argv), kCorvaneUsage)) {
        return *status;
    }
    QApplication application(argc, argv);
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), kCorvaneUsage);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    CCorvaneApp app;
    return app.Run(line.files);
}
