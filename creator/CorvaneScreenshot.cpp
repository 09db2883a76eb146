// Screenshot tool for the documentation: saves pictures of Corvane's frame and About box.
#include <QApplication>
#include <cstdio>

#include "creator/AboutDlg.h"
#include "creator/CorvaneApp.h"
#include "creator/MainFrame.h"
#include "platform/Screenshot.h"

// Starts the application with no files, sizes its frame to 480 by 260 and saves the frame and the
// About box to the two given paths; status 2 means wrong usage, 1 a failed start or picture.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane_screenshot FRAME.png ABOUT.png\n");
        return 2;
    }
    CCorvaneApp app;
    if (!app.InitInstance({})) {
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.resize(480, 260);
    bool saved = platform::SaveScreenshot(frame, QString::fromLocal8Bit(argv[1]));
    CAboutDlg about(&frame);
    // The call stands left of && so that the second picture is tried even when the first failed.
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
