// Dialog units, and dialogs built from tables: placement, names, kinds, tab order, commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

#include "platform/DialogTable.h"
#include "platform/DialogUnits.h"
#include "platform/TextFit.h"

namespace {

using platform::ControlKind;
using platform::DialogUnits;

// Checks how dialog units turn into pixels, then builds dialogs from templates and compares their
// controls with what the same units give. CountingDialog records how often OK reads the values,
// and DesktopFontScope changes the application's font or style sheet until it is destroyed.
// Expected sizes are therefore measured while the scope lives, from the font the dialog reports.
// Whether the scope or the dialog comes first decides if a test covers building under a font or
// following a change.
TEST(DialogUnits, ConvertsWithRoundingToNearest) {
    const DialogUnits units(6, 13);
    struct Case {
        int units;
        int x;
        int y;
    };
    // x = units * 6 / 4, y = units * 13 / 8, halves rounded up.
    const Case cases[] = {{0, 0, 0},    {1, 2, 2},     {4, 6, 7},       {8, 12, 13},
                          {12, 18, 20}, {66, 99, 107}, {166, 249, 270}, {212, 318, 345}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // For 12 units, x is exactly 18 and y is 19.5, which goes up to 20; for 66 units, y is
        // 107.25, which goes down to 107.
        EXPECT_EQ(units.ToPixelsX(c.units), c.x);
        EXPECT_EQ(units.ToPixelsY(c.units), c.y);
    }
    // Width and height are converted on their own, not as the distance between two converted
    // edges. Here y is 40.625, so 41, and the height is 19.5, so 20; the bottom edge at 37 units
    // would come to 60 and leave a height of only 19.
    EXPECT_EQ(units.ToPixels(66, 25, 20, 12), QRect(99, 41, 30, 20));
    // A fraction of a pixel in the average counts over a wide box.
    EXPECT_EQ(DialogUnits(7.4, 14).ToPixelsX(178), 329);
}

TEST(DialogUnits, MeasuresAverageLetterWidthAndHeight) {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    int letters = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters += metrics.horizontalAdvance(QLatin1Char(c));
        letters += metrics.horizontalAdvance(QLatin1Char(static_cast<char>(c - 'A' + 'a')));
    }
    const DialogUnits units(font);
    // Half a pixel of tolerance accepts an average rounded to whole pixels as well as a fractional
    // one, and the tiny extra keeps floating-point error from failing an exact half.
    EXPECT_NEAR(units.BaseX(), letters / 52.0, 0.5 + 1e-9);
    EXPECT_EQ(units.BaseY(), metrics.height());
    EXPECT_GT(units.BaseX(), 0);
}

// A dialog that counts how often its values are read and refuses them on request.
class CountingDialog : public platform::TableDialog {
public:
    using TableDialog::TableDialog;
    int reads = 0;
    bool refuse = false;

protected:
    // Only calls with `read` set are counted, so a call in the other direction leaves `reads`
    // alone. The answer follows `refuse` in both directions; a false answer to OK keeps the dialog
    // open.
    bool ExchangeValues(bool read) override {
        reads += read ? 1 : 0;
        return !refuse;
    }
};

// clang-format off
const platform::DialogTemplate kTable = {42, "Table test", 120, 60, "MS Sans Serif", 8, {
    // id  kind                        text      x   y   w   h  style
    {2,    ControlKind::PushButton,    "&Cancel", 60, 40, 50, 14, platform::kTabStop},
    {-1,   ControlKind::Static,        "Label",    5,  5, 40,  8, platform::kPlain},
    {7,    ControlKind::Edit,          "abc",      5, 20, 30, 12, platform::kTabStop | platform::kBorder},
    {8,    ControlKind::CheckBox,      "Box",     40, 20, 30, 10, platform::kTabStop | platform::kDisabled},
    {9,    ControlKind::Edit,          "",         5, 34, 30, 12, platform::kTabStop | platform::kReadOnly},
    {10,   ControlKind::PushButton,    "Other",   80,  5, 30, 14, platform::kPlain},
    {1,    ControlKind::DefaultButton, "OK",       5, 40, 50, 14, platform::kTabStop},
    {-1,   ControlKind::Static,        "No\nwrap", 80, 22, 30, 16, platform::kNoWordWrap},
}};
// clang-format on

TEST(TableDialog, PlacesEveryControlFromItsTable) {
    CountingDialog dialog(kTable);
    const DialogUnits& units = dialog.Units();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("42"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Table test"));
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(120), units.ToPixelsY(60)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.font(), QApplication::font());

    std::map<int, int> seen;  // statics share their id: take them in template order
    for (const platform::ControlTemplate& control : kTable.controls) {
        SCOPED_TRACE(control.id);
        // Two statics share the id -1, so a name can find several widgets. The search stays with
        // direct children, which keeps out widgets nested inside a control.
        const QList<QWidget*> named =
            dialog.findChildren<QWidget*>(QString::number(control.id), Qt::FindDirectChildrenOnly);
        // The count so far is the position among the widgets of that id: the first -1 in the table
        // is compared with named[0], the second with named[1].
        const int index = seen[control.id]++;
        ASSERT_LT(index, named.size());
        QWidget* widget = named[index];
        EXPECT_EQ(widget->objectName(), QString::number(control.id));
        EXPECT_EQ(widget->geometry(),
                  units.ToPixels(control.x, control.y, control.width, control.height));
        EXPECT_EQ(widget->isEnabled(), (control.style & platform::kDisabled) == 0);
    }
    EXPECT_EQ(dialog.Control(3), nullptr);
    const QList<QLabel*> statics = dialog.findChildren<QLabel*>(QStringLiteral("-1"));
    ASSERT_EQ(statics.size(), 2);
    // With a shared id, ControlAs answers the first control in template order.
    EXPECT_EQ(dialog.ControlAs<QLabel>(-1), statics[0]);
    EXPECT_EQ(statics[0]->text(), QStringLiteral("Label"));
    EXPECT_TRUE(statics[0]->wordWrap());
    EXPECT_EQ(statics[1]->text(), QStringLiteral("No\nwrap"));
    EXPECT_FALSE(statics[1]->wordWrap());
    EXPECT_EQ(dialog.ControlAs<QLineEdit>(7)->text(), QStringLiteral("abc"));
    EXPECT_TRUE(dialog.ControlAs<QLineEdit>(7)->hasFrame());
    EXPECT_FALSE(dialog.ControlAs<QLineEdit>(7)->isReadOnly());
    EXPECT_FALSE(dialog.ControlAs<QLineEdit>(9)->hasFrame());
    EXPECT_TRUE(dialog.ControlAs<QLineEdit>(9)->isReadOnly());
    EXPECT_EQ(dialog.ControlAs<QCheckBox>(8)->text(), QStringLiteral("Box"));
    EXPECT_TRUE(dialog.ControlAs<QPushButton>(1)->isDefault());
    EXPECT_FALSE(dialog.ControlAs<QPushButton>(2)->isDefault());
}

// The desktop's font, set as the application's font or by a style sheet, for one test.
struct DesktopFont {
    const char* name;
    bool styleSheet;  // else the application's font
};

class DesktopFontScope {
public:
    // The font is saved in the initializer, before either branch can change it; saved later, the
    // destructor would put back the 12 point font.
    explicit DesktopFontScope(const DesktopFont& desktop) : m_font(QApplication::font()) {
        if (desktop.styleSheet) {
            qApp->setStyleSheet(QStringLiteral("* { font-size: 12pt }"));
        } else {
            QFont font = m_font;
            font.setPointSize(12);
            QApplication::setFont(font);
        }
    }
    ~DesktopFontScope() {
        // Both settings are put back whichever was changed, because the scope does not keep which
        // way it used.
        qApp->setStyleSheet(QString());
        QApplication::setFont(m_font);
    }

private:
    QFont m_font;
};

const DesktopFont kDesktopFonts[] = {{"application font", false}, {"style sheet", true}};

TEST(TableDialog, DrawsInTheDesktopFontAndMeasuresItsUnitsFromIt) {
    // Measured before any scope exists, as the size to grow from.
    const QSize small = CountingDialog(kTable).size();
    // Only with a starting font below 12 points can the larger width and height expected below
    // come from the change.
    ASSERT_LT(QApplication::font().pointSizeF(), 12.0);
    for (const DesktopFont& desktop : kDesktopFonts) {
        SCOPED_TRACE(desktop.name);
        // Declared before the dialog, so the dialog is built under the new font and destroyed
        // before the old one returns.
        const DesktopFontScope scope(desktop);
        CountingDialog dialog(kTable);
        // Showing polishes the widgets, and a style sheet's font has reached them by then at the
        // latest.
        dialog.show();
        EXPECT_EQ(dialog.font().pointSizeF(), 12.0);
        const DialogUnits measured(dialog.font());
        EXPECT_EQ(dialog.Units().BaseX(), measured.BaseX());
        EXPECT_EQ(dialog.Units().BaseY(), measured.BaseY());
        EXPECT_EQ(dialog.size(), QSize(measured.ToPixelsX(120), measured.ToPixelsY(60)));
        EXPECT_GT(dialog.width(), small.width());
        EXPECT_GT(dialog.height(), small.height());
        // The controls are drawn in it too, where the table gives them room for it.
        EXPECT_EQ(dialog.Control(7)->font().pointSizeF(), 12.0);
        EXPECT_EQ(dialog.ControlAs<QLabel>(-1)->font().pointSizeF(), 12.0);
        EXPECT_EQ(dialog.Control(7)->geometry(), measured.ToPixels(5, 20, 30, 12));
    }
}

TEST(TableDialog, FollowsADesktopFontChangedWhileItIsOpen) {
    for (const DesktopFont& desktop : kDesktopFonts) {
        SCOPED_TRACE(desktop.name);
        // The reverse of the test above: the dialog is already open when the font changes, so it
        // has to lay itself out again.
        CountingDialog dialog(kTable);
        dialog.show();
        const QSize before = dialog.size();
        {
            const DesktopFontScope scope(desktop);
            // A shown window takes its new size when the window system has made it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() != before; }));
            // Measured after the wait and inside the scope, when the dialog reports the new font;
            // taken earlier, it could still hold the old units.
            const DialogUnits measured(dialog.font());
            EXPECT_EQ(dialog.font().pointSizeF(), 12.0);
            EXPECT_EQ(dialog.size(), QSize(measured.ToPixelsX(120), measured.ToPixelsY(60)));
            EXPECT_EQ(dialog.Control(7)->geometry(), measured.ToPixels(5, 20, 30, 12));
            EXPECT_EQ(dialog.Control(1)->geometry(), measured.ToPixels(5, 40, 50, 14));
        }
        // The scope has ended by now, so this waits for the dialog to follow the font back to its
        // first size.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.size() == before; }));
    }
}

TEST(TableDialog, StaticKeepsItsSmallerFontUnderAStyleSheet) {
    // 20 units hold "Label" at any font, not this line.
    const platform::DialogTemplate table = {
        1,
        "Fit",
        60,
        20,
        "MS Sans Serif",
        8,
        {{-1, ControlKind::Static, "A line far too long for its box", 5, 5, 20, 8,
          platform::kNoWordWrap}}};
    for (const DesktopFont& desktop : kDesktopFonts) {
        SCOPED_TRACE(desktop.name);
        const DesktopFontScope scope(desktop);
        platform::TableDialog dialog(table);
        dialog.show();  // polishes the label, which must not undo its fitting
        const auto* label = dialog.ControlAs<QLabel>(-1);
        // Below the desktop's 12 points means the text was shrunk; the next check shows that it
        // was shrunk far enough for the label's real size.
        EXPECT_LT(label->font().pointSizeF(), 12.0);
        EXPECT_TRUE(platform::TextFits(label->font(), label->text(), label->size(), false));
    }
}

TEST(TableDialog, TabOrderIsTemplateOrderOverTabStops) {
    CountingDialog dialog(kTable);
    // From Cancel, Tab passes the edit, the (disabled) box, the read-only edit and OK; the
    // label and the button without a tab stop are never reached.
    const int expected[] = {2, 7, 8, 9, 1};
    QWidget* widget = dialog.Control(2);
    for (int id : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(widget, dialog.Control(id));
        // The step comes before the test, so the walk leaves the current widget even though that
        // one is a tab stop. The chain is a ring that also holds widgets Tab skips, hence the
        // loop. Disabled widgets stay in it, which is why 8 is expected although the keyboard
        // would pass it by.
        do {
            widget = widget->nextInFocusChain();
        } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
    }
    EXPECT_EQ(dialog.Control(-1)->focusPolicy(), Qt::NoFocus);
    // Without kTabStop a button can still take the focus by a click, while a label never takes it.
    EXPECT_EQ(dialog.Control(10)->focusPolicy(), Qt::ClickFocus);
}

TEST(TableDialog, OkReadsValuesCancelEscapeAndCloseDoNot) {
    {
        CountingDialog dialog(kTable);
        dialog.show();
        // A refused read still counts but must leave the dialog open, so the second click brings
        // the count to 2 and closes it.
        dialog.refuse = true;
        QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
        EXPECT_EQ(dialog.reads, 1);
        EXPECT_TRUE(dialog.isVisible());
        dialog.refuse = false;
        QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
        EXPECT_EQ(dialog.reads, 2);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Escape goes to the edit rather than the dialog, so this also covers the key travelling up
    // from a focused field.
    const std::function<void(CountingDialog&)> ways[] = {
        [](CountingDialog& d) { QTest::mouseClick(d.Control(2), Qt::LeftButton); },
        [](CountingDialog& d) { QTest::keyClick(d.Control(7), Qt::Key_Escape); },
        [](CountingDialog& d) { d.close(); },
    };
    for (const auto& way : ways) {
        CountingDialog dialog(kTable);
        dialog.show();
        way(dialog);
        // This check carries the weight: a QDialog's result is Rejected from the start, so the
        // result alone would not show that the dialog was left.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.reads, 0);
    }
}

TEST(TableDialog, IconControlShowsTheWindowIcon) {
    const platform::DialogTemplate table = {
        1, "Icon", 50, 30, "MS Sans Serif", 8, {{-1, ControlKind::Icon, "", 5, 5, 20, 20, 0}}};
    platform::TableDialog dialog(table);
    QPixmap red(32, 32);
    red.fill(Qt::red);
    // Set after the dialog is built, so the control has to take up an icon that arrives later.
    dialog.setWindowIcon(QIcon(red));
    auto* icon = dialog.ControlAs<QLabel>(-1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    // The label takes the pixmap's 32 pixels, whatever the table's 20 by 20 units come to in the
    // current font.
    EXPECT_EQ(icon->size(), QSize(32, 32));
}

}  // namespace
