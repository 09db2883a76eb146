// Pictures of windows for the documentation, taken by the screenshot tools.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// Shows the window, lets it paint and saves its picture as a PNG file, with the title bar and
// frame of a window manager when one draws them; false when it cannot be saved.
bool SaveScreenshot(QWidget& window, const QString& path);

}  // namespace platform
