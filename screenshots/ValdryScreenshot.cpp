// Screenshot tool for the documentation: saves pictures of Valdry's dialog and About dialog.
//
// One value is switched off, so that the picture shows how its read-only field looks. The windows
// are in the environment's language, and at the font size it gives (platform/Screenshot.h).
#include <QApplication>
#include <QCheckBox>
#include <cstdio>

#include "modifier/ValdryApp.h"
#include "modifier/ValdryDlg.h"
#include "platform/Screenshot.h"
#include "shell/AboutDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: valdry_screenshot DIALOG.png ABOUT.png\n");
        return 2;
    }
    platform::SetUpScreenshotDesktop(QStringLiteral("valdry"));
    CValdryApp app;
    CValdryDlg dialog;
    dialog.ControlAs<QCheckBox>(1009)->click();  // Ind Out Volume: left alone
    bool saved = platform::SaveScreenshot(dialog, QString::fromLocal8Bit(argv[1]));
    shell::CAboutDlg about(kValdryInfo, &dialog);
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
