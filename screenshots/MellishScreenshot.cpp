// Screenshot tool for the documentation: saves pictures of Mellish's dialog and About dialog.
//
// The dialog shows an example set in a scratch folder, remembered in a settings file of the
// tool's own, so that neither the user's settings nor their sets appear in the pictures, after a
// batch of two waves has gone into it. The windows are in the environment's language, and at the
// font size it gives (platform/Screenshot.h).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "adder/MellishApp.h"
#include "adder/MellishDlg.h"
#include "adder/MellishSettings.h"
#include "fixtures/SetBuilder.h"
#include "platform/Screenshot.h"
#include "platform/ScriptedModals.h"
#include "shell/AboutDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mellish_screenshot DIALOG.png ABOUT.png\n");
        return 2;
    }
    platform::SetUpScreenshotDesktop(QStringLiteral("mellish"));
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/mellish-XXXXXX"));
    const std::string set = scratch.filePath(QStringLiteral("Studio kit.sts")).toStdString();
    fixtures::SetBuilder example;
    example
        .AddKeygroup({"/home/musician/Samples/hat.wav", "/home/musician/Samples/hat.wav", "", ""})
        .AddEmptyKeygroups(7);
    if (!scratch.isValid() || !fixtures::WriteFile(set, example.Build())) {
        std::fprintf(stderr, "mellish_screenshot: cannot make a scratch folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path()));
    MellishSettings().SetRecentFile(set);

    CMellishApp app;
    CMellishDlg dialog;
    {
        platform::ScriptedModals script;
        script.QueueFiles({"/home/musician/Samples", {"kick.wav", "snare.wav"}});
        dialog.ControlAs<QPushButton>(CMellishDlg::kSelectWav)->click();
    }
    bool saved = platform::SaveScreenshot(dialog, QString::fromLocal8Bit(argv[1]));
    shell::CAboutDlg about(kMellishInfo, &dialog);
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
