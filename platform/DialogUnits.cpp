// Dialog-unit conversion.
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <cmath>

namespace platform {

namespace {

constexpr int kLetterCount = 52;

// Rounds value * base / divisor to the nearest integer, halves away from zero.
int Scale(int value, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}

int AverageLetterWidth(const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return Scale(width, 1, kLetterCount);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : m_baseX(AverageLetterWidth(QFontMetrics(font))), m_baseY(QFontMetrics(font).height()) {}

DialogUnits::DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

int DialogUnits::ToPixelsX(int units) const {
    return Scale(units, m_baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return Scale(units, m_baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

}  // namespace platform
