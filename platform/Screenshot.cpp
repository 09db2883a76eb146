// Grabbing a shown window into a PNG file.
#include "platform/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/Translation.h"

namespace platform {

namespace {

// The font the environment asks for, set on the application once; false when it asks for none.
bool UseScreenshotFont() {
    bool given = false;
    const int points = qEnvironmentVariableIntValue(kScreenshotPointsVariable, &given);
    if (!given || points <= 0) {
        return false;
    }
    QFont font = QApplication::font();
    if (font.pointSize() != points) {
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    return true;
}

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

}  // namespace

void SetUpScreenshotDesktop(const QString& program) {
    InstallTranslations(program);
    UseScreenshotFont();
}

bool SaveScreenshot(QWidget& window, const QString& path) {
    // A font put in place only now reaches the windows made before it on the event loop's next
    // turns: a table dialog lays itself out again in it.
    if (UseScreenshotFont()) {
        QApplication::processEvents();
    }
    window.show();
    window.raise();
    window.activateWindow();
    // Give the window system a moment to map and paint the window, and a window manager time to
    // put its frame around it.
    Wait(500);
    for (int tries = 0; tries < 20 && window.frameGeometry() == window.geometry(); ++tries) {
        Wait(100);
    }
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    if (frame == window.geometry() || screen == nullptr) {
        return window.grab().save(path, "PNG");  // no frame to show: the window alone
    }
    // The frame belongs to the window manager, so it is taken from the screen.
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(path, "PNG");
}

}  // namespace platform
