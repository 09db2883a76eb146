// Set Doctor's entry point: --help, --version, and the folders and sets to open.
#include <QApplication>
#include <QFile>
#include <string>
#include <vector>

#include "platform/SettingsFile.h"
#include "platform/Translation.h"
#include "setdoctor/DoctorApp.h"
#include "setdoctor/DoctorWindow.h"
#include "shell/ProgramIcon.h"

int main(int argc, char** argv) {
    const QStringList arguments = platform::RawArguments(argc, argv);
    {
        // --help and --version need no display: an application without one gives them in the
        // desktop's language.
        int infoArgc = 1;
        QCoreApplication info(infoArgc, argv);
        platform::InstallTranslations(QStringLiteral("setdoctor"));
        if (const std::optional<int> status =
                platform::AnswerInfoOptions(arguments, TranslatedDoctorUsage())) {
            return *status;
        }
    }
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("setdoctor"));
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), TranslatedDoctorUsage());
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(kDoctorInfo.name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kDoctorInfo.version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDoctorInfo.desktopName));
    QApplication::setWindowIcon(shell::ProgramIcon(kDoctorInfo));
    // Each file named as its own bytes: the argument whose text it is (Qt reads arguments as
    // text, and a name that is none would not come back from it).
    std::vector<std::string> files;
    std::vector<bool> taken(static_cast<std::size_t>(argc), false);
    for (const QString& file : line.files) {
        std::string bytes = QFile::encodeName(file).toStdString();
        for (int i = 1; i < argc; ++i) {
            if (!taken[static_cast<std::size_t>(i)] && QFile::decodeName(argv[i]) == file) {
                taken[static_cast<std::size_t>(i)] = true;
                bytes = argv[i];
                break;
            }
        }
        files.push_back(std::move(bytes));
    }
    setdoctor::DoctorWindow window(platform::SettingsFilePath(kDoctorSettingsFile));
    window.show();
    window.OpenPaths(files);
    return QApplication::exec();
}
