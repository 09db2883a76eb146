// Dialog-unit conversion.
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>

namespace platform {

namespace {

// Scales dialog units to pixels with two base sizes, measured from a font or given directly. The
// horizontal base keeps its fraction until the final rounding: at 6.5 pixels, 3 units give 4.875,
// so 5.
constexpr int kLetterCount = 52;

// Rounds value * base / divisor to the nearest integer, halves away from zero.
int Scale(int value, double base, int divisor) {
    return static_cast<int>(std::lround(value * base / divisor));
}

double AverageLetterWidth(const QFontMetricsF& metrics) {
    return metrics.horizontalAdvance(
               QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
           kLetterCount;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : m_baseX(AverageLetterWidth(QFontMetricsF(font))), m_baseY(QFontMetrics(font).height()) {}

DialogUnits::DialogUnits(double baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

int DialogUnits::ToPixelsX(int units) const {
    return Scale(units, m_baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return Scale(units, m_baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    // Position and size are rounded separately: with a horizontal base of 6, x 1 and width 1
    // become 2 and 2, ending at 4, though ToPixelsX(2) is 3.
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

}  // namespace platform
