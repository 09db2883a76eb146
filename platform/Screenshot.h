// Pictures of windows for the documentation, taken by the screenshot tools.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// The environment variable that gives the screenshots' font size in points ("12"): the desktop's
// own font, at that size. Unset or empty leaves the font as it is.
inline constexpr char kScreenshotPointsVariable[] = "STSKIT_SCREENSHOT_POINTS";

// Sets a screenshot tool's desktop up as the environment asks, right after its QApplication is
// made and before it makes a window: the program's texts in the environment's language
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; see InstallTranslations) and the font at the size
// kScreenshotPointsVariable gives.
void SetUpScreenshotDesktop(const QString& program);

// Shows the window, lets it paint and saves its picture as a PNG file, with the title bar and
// frame of a window manager when one draws them; false when it cannot be saved. The font size of
// kScreenshotPointsVariable is put in place first, if the tool has not done so.
bool SaveScreenshot(QWidget& window, const QString& path);

}  // namespace platform
