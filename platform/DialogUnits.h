// Dialog units: the font-relative measure that dialog tables give positions and sizes in.
#pragma once

#include <QFont>
#include <QRect>

namespace platform {

// Converts dialog units to pixels. A horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height; results are rounded to the nearest pixel. A
// dialog measures them from the font it is drawn in, so a larger font gives a larger dialog with
// every control in the same place relative to its text.
class DialogUnits {
public:
    // Base units measured from a font: the average advance of the 52 letters A-Z and a-z, kept
    // to its fraction of a pixel, and the font's line height. Text is laid out to fractions of a
    // pixel too; an average cut to whole pixels would take up to a pixel in seven off every box.
    explicit DialogUnits(const QFont& font);
    // Base units given directly, in pixels.
    DialogUnits(double baseX, int baseY);

    double BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;

private:
    double m_baseX;
    int m_baseY;
};

}  // namespace platform
