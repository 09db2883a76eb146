// Mellish's entry point: --help, --version, and the set file to add to.
#include <QApplication>

#include "adder/MellishApp.h"
#include "platform/Translation.h"

// Answers the information options before a QApplication exists, then parses the command line and
// runs the dialog, returning its exit status.
int main(int argc, char** argv) {
    if (const std::optional<int> status =
            platform::AnswerInfoOptions(argc, argv, kMellishUsage, QStringLiteral("mellish"))) {
        return *status;
    }
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("mellish"));
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), kMellishUsage);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    // Without a file, value(0) gives an empty string, so the dialog keeps the remembered set.
    CMellishApp app(line.files.value(0));
    return app.Run();
}
