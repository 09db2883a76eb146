// Measuring text against a box with the font's metrics.
#include "platform/TextFit.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

constexpr double kStepPoints = 0.25;
constexpr double kSmallestPoints = 1.0;
const QChar kEllipsis(0x2026);

}  // namespace

bool TextFits(const QFont& font, const QString& text, QSize box, bool wrap) {
    const QFontMetrics metrics(font);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (wrap) {
        flags |= Qt::TextWordWrap;
    }
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), flags, text);
    if (laidOut.width() > box.width() || laidOut.height() > box.height()) {
        return false;
    }
    // A glyph's ink may reach past its advance: the last letter of a line that fills the box to
    // its last pixel is then cut.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) > box.width()) {
            continue;  // wrapped into shorter lines, measured as a whole above
        }
        if (!line.isEmpty() && metrics.tightBoundingRect(line).right() >= box.width()) {
            return false;
        }
    }
    return true;
}

QFont FitFont(const QFont& font, const QString& text, QSize box, bool wrap) {
    if (font.pointSizeF() <= 0 || TextFits(font, text, box, wrap)) {
        return font;
    }
    QFont smaller = font;
    // Counted in steps, not by subtracting from a running size, so that no rounding builds up.
    for (int step = 1; font.pointSizeF() - step * kStepPoints >= kSmallestPoints; ++step) {
        smaller.setPointSizeF(font.pointSizeF() - step * kStepPoints);
        if (TextFits(smaller, text, box, wrap)) {
            break;
        }
    }
    return smaller;
}

QString ElidePath(const QFont& font, const QString& path, QSize box, bool wrap) {
    if (TextFits(font, path, box, wrap)) {
        return path;
    }
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = path.left(slash + 1);  // with its last separator; empty when none
    const QString name = path.mid(slash + 1);
    // Keep as much of the folder as fits, half from its start and half from its end, and always
    // the separator before the name.
    qsizetype low = 0;
    qsizetype high = std::max<qsizetype>(folder.size() - 1, 0);
    QString best;
    while (low <= high) {
        const qsizetype kept = (low + high) / 2;
        const QString head = folder.left((kept + 1) / 2);
        const QString tail = folder.right(std::min(kept / 2 + 1, folder.size()));
        const QString candidate = head + kEllipsis + tail + name;
        if (TextFits(font, candidate, box, wrap)) {
            best = candidate;
            low = kept + 1;
        } else {
            high = kept - 1;
        }
    }
    if (!best.isEmpty()) {
        return best;
    }
    // Not even the file name fits behind an ellipsis: cut it in its middle as well.
    const QFontMetrics metrics(font);
    return metrics.elidedText(kEllipsis + name, Qt::ElideMiddle, box.width());
}

}  // namespace platform
