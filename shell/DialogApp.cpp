// Start-up and the one modal run of the main dialog.
#include "shell/DialogApp.h"

#include <QApplication>
#include <QDialog>

#include "platform/Modal.h"
#include "shell/ProgramIcon.h"

namespace shell {

DialogApp::DialogApp(const ProgramInfo& info) {
    QCoreApplication::setApplicationName(QString::fromUtf8(info.name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(info.version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(info.desktopName));
    QApplication::setWindowIcon(ProgramIcon(info));
}

int DialogApp::Run() {
    // No 3-D look or control container to switch on: Qt's widgets draw themselves. No default
    // file mode either: every file is opened untranslated by its own mode ("rb", "r+b", "wb").
    std::unique_ptr<QDialog> dialog = CreateMainDialog();
    platform::RunModal(*dialog);
    return 0;
}

}  // namespace shell
