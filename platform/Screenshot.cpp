// Grabbing a shown window into a PNG file.
#include "platform/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

}  // namespace

bool SaveScreenshot(QWidget& window, const QString& path) {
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
