// Fitting text into a control's box: measuring it, shrinking a font, eliding a path.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace platform {

// Whether the text, laid out top-left at the font, stays inside the box: every line's advance and
// ink within the width, all its lines (wrapped at words when `wrap`, else broken only at "\n")
// within the height.
bool TextFits(const QFont& font, const QString& text, QSize box, bool wrap);

// The font itself when the text fits the box at it; else the same font at the largest smaller
// size, in quarter points, at which it fits (at least 1 point).
QFont FitFont(const QFont& font, const QString& text, QSize box, bool wrap);

// A path as it can be shown in a box: whole when it fits; otherwise its folders are cut in the
// middle ("/home/…/kits/Studio kit.sts") so that the file name always shows, and only a file name
// that does not fit on its own is cut as well.
QString ElidePath(const QFont& font, const QString& path, QSize box, bool wrap);

}  // namespace platform
