// Grabbing a shown window into a PNG file.
#include "platform/Screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

namespace platform {

bool SaveScreenshot(QWidget& window, const QString& path) {
    window.show();
    window.raise();
    // Give the window system a moment to map and paint the window.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return window.grab().save(path, "PNG");
}

}  // namespace platform
