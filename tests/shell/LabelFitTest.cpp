// Every text of the programs' dialog tables fits its control and every control fits its dialog,
// measured with the font each is drawn in: Valdry's and Mellish's dialog 102, their About dialogs
// and Corvane's, in English and in German. CTest runs this at the scale factors 1, 1.5 and 2;
// each time over the desktops of kDesktops: the application's own font, a 12-point application
// font, a 12-point style sheet and a dark palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "adder/MellishApp.h"
#include "adder/MellishDlg.h"
#include "creator/AboutDlg.h"
#include "fixtures/TempDir.h"
#include "modifier/ValdryApp.h"
#include "modifier/ValdryDlg.h"
#include "platform/DialogTable.h"
#include "platform/Translation.h"
#include "shell/AboutDlg.h"

namespace {

struct Table {
    const char* name;
    const char* program;  // whose translation it is shown in
    std::function<std::unique_ptr<platform::TableDialog>()> make;
};

const Table kTables[] = {
    {"Valdry 102", "valdry", [] { return std::make_unique<CValdryDlg>(); }},
    {"Mellish 102", "mellish", [] { return std::make_unique<CMellishDlg>(); }},
    {"About Valdry", "valdry", [] { return std::make_unique<shell::CAboutDlg>(kValdryInfo); }},
    {"About Mellish", "mellish", [] { return std::make_unique<shell::CAboutDlg>(kMellishInfo); }},
    {"About Corvane", "corvane", [] { return std::make_unique<CAboutDlg>(); }},
};

// The languages the tables are shown in: the texts as written, and their German translations.
const QLocale::Language kLanguages[] = {QLocale::English, QLocale::German};

// The label's text, as Qt lays it out in the label, stays inside it, ink included.
void ExpectFits(const QLabel& label) {
    SCOPED_TRACE(label.text().toStdString());
    const QRect box = label.contentsRect();
    if (label.wordWrap()) {
        EXPECT_LE(label.heightForWidth(box.width()), box.height());
        EXPECT_LE(label.minimumSizeHint().width(), box.width());  // its longest word
    } else {
        EXPECT_LE(label.sizeHint().width(), box.width());
        EXPECT_LE(label.sizeHint().height(), box.height());
    }
    const QFontMetrics metrics(label.font());
    // A text written in lines (an About credit) keeps them: no line is wrapped in two.
    if (label.text().contains(QLatin1Char('\n'))) {
        for (const QString& line : label.text().split(QLatin1Char('\n'))) {
            EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << line.toStdString();
        }
    }
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line) <= box.width()) {
            EXPECT_LT(metrics.tightBoundingRect(line).right(), box.width()) << line.toStdString();
        }
    }
    // Shrunk only as far as needed, never out of reach of the eye.
    EXPECT_GE(label.font().pointSizeF(), 6.0);
    // The dialog's units follow its font, so a text fills its box at the desktop's font about
    // as it did at the table's own; a line the table left no room to spare for is drawn a little
    // smaller, never at a fixed small size beside a large desktop font.
    EXPECT_GE(label.font().pointSizeF(), 0.8 * label.window()->font().pointSizeF());
}

// A dark desktop: light text on dark grounds, disabled text a dimmer grey.
QPalette DarkPalette() {
    QPalette dark;
    const QColor ground(0x2d, 0x2d, 0x2d);
    const QColor field(0x1e, 0x1e, 0x1e);
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor dim(0x8a, 0x8a, 0x8a);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, ground);
        dark.setColor(group, QPalette::Button, ground);
        dark.setColor(group, QPalette::Base, field);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Text, text);
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, ground);
    dark.setColor(QPalette::Disabled, QPalette::Button, ground);
    dark.setColor(QPalette::Disabled, QPalette::Base, field);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, dim);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, dim);
    dark.setColor(QPalette::Disabled, QPalette::Text, dim);
    return dark;
}

struct Desktop {
    const char* name;
    int points;  // the application's font size; 0 leaves it
    const char* styleSheet;
    bool dark;
};

const Desktop kDesktops[] = {
    {"default", 0, "", false},
    {"12 pt application font", 12, "", false},
    {"12 pt style sheet", 0, "* { font-size: 12pt }", false},
    {"dark palette", 0, "", true},
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

double Luminance(const QColor& colour) {
    auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The contrast of two colours, from 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
    const double light = std::max(Luminance(a), Luminance(b));
    const double dark = std::min(Luminance(a), Luminance(b));
    return (light + 0.05) / (dark + 0.05);
}

// The control's text stands out from its ground in the colours it is drawn in.
void ExpectReadable(const QWidget& control) {
    const QPalette& palette = control.palette();
    const QPalette::ColorGroup group = control.isEnabled() ? QPalette::Active : QPalette::Disabled;
    const double contrast = Contrast(palette.color(group, control.foregroundRole()),
                                     palette.color(group, control.backgroundRole()));
    // Disabled and read-only texts are dimmed on purpose, but stay legible.
    const auto* edit = qobject_cast<const QLineEdit*>(&control);
    const bool dimmed = !control.isEnabled() || (edit != nullptr && edit->isReadOnly());
    EXPECT_GE(contrast, dimmed ? 1.5 : 4.5) << control.metaObject()->className();
}

// The button's or box's text, at its font, fits inside it beside what the style draws.
void ExpectTextFits(const QWidget& control, const QString& text) {
    SCOPED_TRACE(text.toStdString());
    const QFontMetrics metrics(control.font());
    const QString shown = QString(text).remove(QLatin1Char('&'));
    EXPECT_LE(metrics.horizontalAdvance(shown), control.contentsRect().width());
    EXPECT_LE(metrics.height(), control.contentsRect().height());
}

// The box is drawn whole, and its caption either whole beside it or not at all: the box then
// looks exactly like one without a caption.
void ExpectBoxDrawnWhole(QCheckBox& box) {
    SCOPED_TRACE(box.text().toStdString());
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator =
        box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    EXPECT_TRUE(box.rect().contains(indicator));
    const QRect room = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    const QFontMetrics metrics(box.font());
    if (metrics.horizontalAdvance(box.text()) <= room.width() &&
        metrics.height() <= room.height()) {
        return;  // the caption has room
    }
    const QString caption = box.text();
    const QImage shown = box.grab().toImage();
    box.setText(QString());
    const QImage bare = box.grab().toImage();
    box.setText(caption);
    EXPECT_EQ(shown, bare);
}

// Each table in each language.
std::vector<std::pair<QLocale::Language, const Table*>> Shown() {
    std::vector<std::pair<QLocale::Language, const Table*>> shown;
    for (const QLocale::Language language : kLanguages) {
        for (const Table& table : kTables) {
            shown.emplace_back(language, &table);
        }
    }
    return shown;
}

class LabelFit : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        m_font = QApplication::font();
        m_palette = QApplication::palette();
        const Desktop& desktop = GetParam();
        if (desktop.points != 0) {
            QFont font = m_font;
            font.setPointSize(desktop.points);
            QApplication::setFont(font);
        }
        qApp->setStyleSheet(QString::fromUtf8(desktop.styleSheet));
        if (desktop.dark) {
            QApplication::setPalette(DarkPalette());
        }
        qputenv("XDG_CONFIG_HOME", m_config.Path().string().c_str());  // no remembered set
    }
    void TearDown() override {
        platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::English));
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    fixtures::TempDir m_config;
    QFont m_font;
    QPalette m_palette;
};

TEST_P(LabelFit, EveryTextFitsItsControlAndEveryControlItsDialog) {
    CValdryApp app;  // names the program
    const QFont desktop = QApplication::font();
    for (const auto& [language, table] : Shown()) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        SCOPED_TRACE(table->name);
        EXPECT_EQ(
            platform::InstallTranslations(QString::fromUtf8(table->program), QLocale(language),
                                          {QStringLiteral(STSKIT_TRANSLATIONS_DIR)}),
            language != QLocale::English);
        const std::unique_ptr<platform::TableDialog> dialog = table->make();
        dialog->show();
        // Drawn in the desktop's font, with dialog units measured from it.
        if (GetParam().styleSheet[0] != '\0') {
            EXPECT_EQ(dialog->font().pointSizeF(), 12.0);
        } else {
            EXPECT_EQ(dialog->font(), desktop);
        }
        const platform::DialogUnits units(dialog->font());
        EXPECT_EQ(dialog->Units().BaseX(), units.BaseX());
        EXPECT_EQ(dialog->Units().BaseY(), units.BaseY());
        ExpectReadable(*dialog);

        int measured = 0;
        for (QWidget* control :
             dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || control->objectName().isEmpty()) {
                continue;  // a menu or another window of the dialog's, not a control
            }
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(dialog->rect().contains(control->geometry()));
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                if (!label->text().isEmpty()) {
                    ExpectFits(*label);
                    ExpectReadable(*label);
                    ++measured;
                }
            } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
                ExpectBoxDrawnWhole(*box);
            } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
                ExpectTextFits(*button, button->text());
                ExpectReadable(*button);
                ++measured;
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
                ExpectTextFits(*edit, edit->text());
                ExpectReadable(*edit);
            }
        }
        EXPECT_GT(measured, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, LabelFit, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
