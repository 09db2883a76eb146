// Set Doctor's entry point: --help, --version, and the folders and sets to open.
#include <QApplication>

#include "platform/SettingsFile.h"
#include "setdoctor/DoctorApp.h"
#include "setdoctor/DoctorWindow.h"
#include "shell/ProgramIcon.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status =
            platform::AnswerInfoOptions(platform::RawArguments(argc, argv), kDoctorUsage)) {
        return *status;
    }
    QApplication application(argc, argv);
    const platform::CommandLine line =
        platform::ReadCommandLine(QCoreApplication::arguments(), kDoctorUsage);
    if (line.exitStatus) {
        return *line.exitStatus;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(kDoctorInfo.name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kDoctorInfo.version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDoctorInfo.desktopName));
    QApplication::setWindowIcon(shell::ProgramIcon(kDoctorInfo));
    setdoctor::DoctorWindow window(platform::SettingsFilePath(kDoctorSettingsFile));
    window.show();
    window.Open(line.files);
    return QApplication::exec();
}
