// Fitting text into boxes: the measure, the smaller font of a static that does not fit, the
// read-only look of an edit, eliding a path, and the files of a drop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

#include "platform/DialogTable.h"
#include "platform/DialogUnits.h"
#include "platform/FileDrop.h"
#include "platform/TextFit.h"

namespace {

using platform::ControlKind;

// The font a table's dialog is drawn in when nothing else sets one.
QFont DialogFont() {
    // Asked for on each call, since the application's font belongs to a running QApplication.
    return QApplication::font();
}

TEST(TextFit, MeasuresAdvanceInkAndLines) {
    const QFont font = DialogFont();
    const QFontMetrics metrics(font);
    const QString line = QStringLiteral("Duplicate zone 1 -> zone 2 for mono samples");
    const int width = metrics.horizontalAdvance(line);
    // QRect's right() is the last pixel inside the rectangle, hence the plus one. The ink of the
    // last letter can reach past its advance, so the width needed is the larger of the two.
    const int ink = metrics.tightBoundingRect(line).right() + 1;
    const int height = metrics.height();
    const int needed = std::max(width, ink);
    // The exact box fits, and one pixel less either way does not, which pins the limit on both
    // sides.
    EXPECT_TRUE(platform::TextFits(font, line, QSize(needed, height), false));
    EXPECT_FALSE(platform::TextFits(font, line, QSize(needed - 1, height), false));
    EXPECT_FALSE(platform::TextFits(font, line, QSize(needed, height - 1), false));
    // Two lines need the height of two; wrapped, one long line needs it too.
    const QString two = line + QStringLiteral("\n") + line;
    EXPECT_FALSE(platform::TextFits(font, two, QSize(needed, height), false));
    // lineSpacing is the font's height plus its leading, so twice that is enough for two lines.
    EXPECT_TRUE(platform::TextFits(font, two, QSize(needed, 2 * metrics.lineSpacing()), false));
    // Half the width plus 20 pixels is too narrow for one line, so the text wraps and one height
    // is not enough. Three heights leave room for a third line, should the word breaks fall badly.
    EXPECT_FALSE(platform::TextFits(font, line, QSize(needed / 2 + 20, height), true));
    EXPECT_TRUE(platform::TextFits(font, line, QSize(needed / 2 + 20, 3 * height), true));
}

TEST(TextFit, StaticThatDoesNotFitGetsASmallerFontAndKeepsItsBox) {
    const QFont font = DialogFont();
    const QString text = QStringLiteral("Main Ind Out adds +1 to all zone ind out when");
    const platform::DialogUnits units(font);
    // Four horizontal dialog units make one BaseX, so the box below is about one BaseX narrower
    // than the text. With a text of 300 pixels and a BaseX of 6, that is 300 * 4 / 6 - 4 = 196
    // units, or 294 pixels.
    const int fullWidth = QFontMetrics(font).horizontalAdvance(text);
    // A box in whole dialog units a little narrower than the text.
    const int widthUnits = static_cast<int>(fullWidth * 4 / units.BaseX()) - 4;
    const QByteArray utf8 = text.toUtf8();  // outlives the table that points into it
    // The first static may not wrap, so only a smaller font can make it fit; the second has room
    // to spare and serves as the control.
    const platform::DialogTemplate table = {
        1,
        "Fit",
        200,
        40,
        "MS Sans Serif",
        8,
        {
            {-1, ControlKind::Static, utf8.constData(), 5, 5, widthUnits, 8, platform::kNoWordWrap},
            {-1, ControlKind::Static, "Short", 5, 20, 40, 8, platform::kPlain},
        }};
    platform::TableDialog dialog(table);
    // Both statics have the id -1, and the widgets are looked up by their id as object name, so
    // one search finds both, in the table's order.
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>(QStringLiteral("-1"));
    ASSERT_EQ(labels.size(), 2);
    // The box keeps the size the table gives it; only the font may change, and not below 6 points.
    EXPECT_EQ(labels[0]->geometry(), units.ToPixels(5, 5, widthUnits, 8));
    EXPECT_LT(labels[0]->font().pointSizeF(), font.pointSizeF());
    EXPECT_GE(labels[0]->font().pointSizeF(), 6.0);
    EXPECT_EQ(labels[0]->font().family(), font.family());
    EXPECT_TRUE(platform::TextFits(labels[0]->font(), text, labels[0]->size(), false));
    // The largest size that fits: a quarter point more does not.
    QFont larger = labels[0]->font();
    larger.setPointSizeF(larger.pointSizeF() + 0.25);
    EXPECT_FALSE(platform::TextFits(larger, text, labels[0]->size(), false));
    // A static that fits keeps the dialog's own font.
    EXPECT_EQ(labels[1]->font(), dialog.font());
}

TEST(TextFit, ReadOnlyEditLooksDisabledAndComesBack) {
    QLineEdit edit(QStringLiteral("12"));
    const QColor normal = edit.palette().color(QPalette::Active, QPalette::Text);
    const QColor greyed = edit.palette().color(QPalette::Disabled, QPalette::Text);
    // If the two colours were equal, the checks below could not tell a greyed edit from a normal
    // one.
    ASSERT_NE(normal, greyed);
    platform::SetReadOnly(edit, true);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(edit.isEnabled());  // still focused and selected by a refused value
    // The edit stays enabled, so it is drawn with the Active or Inactive colours; both must take
    // the Disabled text colour for it to look grey with and without focus.
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), greyed);
    EXPECT_EQ(edit.palette().color(QPalette::Inactive, QPalette::Text), greyed);
    platform::SetReadOnly(edit, false);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), normal);
}

TEST(TextFit, LongPathIsCutInItsFoldersSoTheFileNameShows) {
    const QFont font = DialogFont();
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Studio kit.sts");
    // One line high and as wide as 40 letters x. The folder of 60 letters k is there to make each
    // path too long for it.
    const QSize box(metrics.horizontalAdvance(QString(40, QLatin1Char('x'))), metrics.height());
    const struct Case {
        const char* label;
        QString path;
    } cases[] = {
        {"slashes", QStringLiteral("/home/musician/") + QString(60, QLatin1Char('k')) +
                        QStringLiteral("/Drum kits/") + name},
        {"backslashes", QStringLiteral("C:\\Samples\\") + QString(60, QLatin1Char('k')) +
                            QStringLiteral("\\") + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString shown = platform::ElidePath(font, c.path, box, true);
        EXPECT_NE(shown, c.path);
        // The character just before the name is the path's own separator, so one check serves both
        // kinds: the shown text must end in "/Studio kit.sts" or "\Studio kit.sts".
        EXPECT_TRUE(shown.endsWith(c.path.at(c.path.size() - name.size() - 1) + name))
            << shown.toStdString();
        // The first three characters, "/ho" or "C:\", must survive too, so the cut falls between
        // the start of the path and its file name.
        EXPECT_TRUE(shown.startsWith(c.path.left(3))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_TRUE(platform::TextFits(font, shown, box, true));
    }
    const QString shortPath = QStringLiteral("/a/") + name;
    // A path that fits comes back unchanged, with no ellipsis.
    EXPECT_EQ(platform::ElidePath(font, shortPath, box, true), shortPath);
    // A file name too long on its own is cut too, and still fits.
    const QString longName = QStringLiteral("/a/") + QString(80, QLatin1Char('n')) + ".sts";
    const QString shown = platform::ElidePath(font, longName, box, true);
    EXPECT_LE(metrics.horizontalAdvance(shown), box.width());
    // Even when the name itself is cut, its ending stays readable.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".sts")));
}

// A drop is taken whole or not at all: one .wav among the sets gives an empty list, not the sets
// alone. The ending matches without regard to case, while the returned paths keep their order and
// spelling.
TEST(FileDrop, TakesLocalFilesOfOneKindOnly) {
    const struct Case {
        const char* label;
        QList<QUrl> urls;
        QStringList expected;
    } cases[] = {
        {"two sets",
         {QUrl::fromLocalFile("/s/a.sts"), QUrl::fromLocalFile("/s/B.STS")},
         {"/s/a.sts", "/s/B.STS"}},
        {"one of another kind",
         {QUrl::fromLocalFile("/s/a.sts"), QUrl::fromLocalFile("/s/a.wav")},
         {}},
        {"not a local file", {QUrl("https://example.org/a.sts")}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(platform::DroppedFiles(&data, u".sts"), c.expected);
    }
    // Plain text that looks like a path is no file drop, because only the URLs count. Null data
    // gives an empty list as well.
    QMimeData text;
    text.setText(QStringLiteral("/s/a.sts"));
    EXPECT_TRUE(platform::DroppedFiles(&text, u".sts").isEmpty());
    EXPECT_TRUE(platform::DroppedFiles(nullptr, u".sts").isEmpty());
}

TEST(FileDrop, ARefusalIsSaidBesideTheDragUntilItIsTakenBack) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    platform::SayDropRefused(&window, QPoint(20, 30), QStringLiteral("Only .sts files"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Only .sts files"));
    platform::TakeBackDropRefusal();
    // The tooltip goes on the event loop's next turns.
    QElapsedTimer waited;
    waited.start();
    // The five-second limit makes a tooltip that stays fail the check below instead of hanging the
    // test. Each turn handles events for about 50 ms at most before the clock is looked at again.
    while (QToolTip::isVisible() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
