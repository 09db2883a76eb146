// Screenshot tool for the documentation: saves pictures of Corvane's frame and About box.
//
// The frame is shown after one run over example waves in a scratch folder: two sets made and one
// wave path refused, as its view lists them. The failure's box is answered by the scripted
// stand-in, so no box is shown. The windows are in the desktop's language (LANG=de_DE.UTF-8
// gives German), as the program shows them.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "creator/AboutDlg.h"
#include "creator/CorvaneApp.h"
#include "creator/MainFrame.h"
#include "fixtures/SetBuilder.h"
#include "jobs/Conversion.h"
#include "platform/Screenshot.h"
#include "platform/ScriptedModals.h"
#include "platform/Translation.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("corvane"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane_screenshot FRAME.png ABOUT.png\n");
        return 2;
    }
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/corvane-XXXXXX"));
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir(QStringLiteral("Samples")) ||
        !fixtures::WriteFile(scratch.filePath(jobs::kTemplateName).toStdString(),
                             fixtures::MakeTemplate())) {
        std::fprintf(stderr, "corvane_screenshot: cannot make a scratch folder\n");
        return 1;
    }
    // The template is found in the start-up directory.
    QDir::setCurrent(scratch.path());
    CCorvaneApp app;
    if (!app.InitInstance({})) {
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.resize(560, 260);
    {
        platform::ScriptedModals script;
        script.QueueFiles({scratch.filePath(QStringLiteral("Samples")).toStdString(),
                           {"Kick01.wav", "Snare 02.wav", "CWhat.wav"}});
        frame.OnFileOpen();
    }
    bool saved = platform::SaveScreenshot(frame, QString::fromLocal8Bit(argv[1]));
    CAboutDlg about(&frame);
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
