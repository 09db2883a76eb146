// Valdry's entry point: --help, --version, and the files that "Do It" changes.
#include <QApplication>

#include "modifier/ValdryApp.h"
#include "platform/Translation.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status =
            platform::AnswerInfoOptions(argc, argv, kValdryUsage, QStringLiteral("valdry"))) {
        return *status;
    }
    QApplication application(argc, argv);
    // Must precede ReadCommandLine, which translates its usage errors as it prints them.
    platform::InstallTranslations(QStringLiteral("valdry"));
    // Read from Qt, not argv: QApplication has taken out its own options, such as -platform, which
    // the parser would refuse as unknown with exit status 2.
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), kValdryUsage);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    CValdryApp app(line.files);
    return app.Run();
}
