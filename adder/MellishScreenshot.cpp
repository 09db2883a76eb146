// Screenshot tool for the documentation: saves pictures of Mellish's dialog and About dialog.
//
// The dialog shows an example set file, remembered in a settings file of the tool's own, so
// that neither the user's settings nor their paths appear in the pictures.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "adder/MellishApp.h"
#include "adder/MellishDlg.h"
#include "adder/MellishSettings.h"
#include "platform/Screenshot.h"
#include "shell/AboutDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mellish_screenshot DIALOG.png ABOUT.png\n");
        return 2;
    }
    QTemporaryDir config;
    if (!config.isValid()) {
        std::fprintf(stderr, "mellish_screenshot: cannot make a settings folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    MellishSettings().SetRecentFile("/home/musician/Samples/Drum kits/Studio kit.sts");

    CMellishApp app;
    CMellishDlg dialog;
    bool saved = platform::SaveScreenshot(dialog, QString::fromLocal8Bit(argv[1]));
    shell::CAboutDlg about(kMellishInfo, &dialog);
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
