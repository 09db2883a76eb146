// Every static text of the programs' dialog tables fits its box, measured with the font it is
// drawn in: Valdry's and Mellish's dialog 102, their About dialogs and Corvane's. CTest runs this
// at the scale factors 1, 1.5 and 2; each test also runs under a 12-point application font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <functional>
#include <memory>
#include <vector>

#include "adder/MellishApp.h"
#include "adder/MellishDlg.h"
#include "creator/AboutDlg.h"
#include "fixtures/TempDir.h"
#include "modifier/ValdryApp.h"
#include "modifier/ValdryDlg.h"
#include "shell/AboutDlg.h"

namespace {

struct Table {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

const Table kTables[] = {
    {"Valdry 102", [] { return std::make_unique<CValdryDlg>(); }},
    {"Mellish 102", [] { return std::make_unique<CMellishDlg>(); }},
    {"About Valdry", [] { return std::make_unique<shell::CAboutDlg>(kValdryInfo); }},
    {"About Mellish", [] { return std::make_unique<shell::CAboutDlg>(kMellishInfo); }},
    {"About Corvane", [] { return std::make_unique<CAboutDlg>(); }},
};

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
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line) <= box.width()) {
            EXPECT_LT(metrics.tightBoundingRect(line).right(), box.width()) << line.toStdString();
        }
    }
    // Shrunk only as far as needed, never out of reach of the eye.
    EXPECT_GE(label.font().pointSizeF(), 6.0);
}

class LabelFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_font = QApplication::font();
        if (GetParam() != 0) {
            QFont desktop = m_font;
            desktop.setPointSize(GetParam());
            QApplication::setFont(desktop);
        }
        qputenv("XDG_CONFIG_HOME", m_config.Path().string().c_str());  // no remembered set
    }
    void TearDown() override { QApplication::setFont(m_font); }

    fixtures::TempDir m_config;
    QFont m_font;
};

TEST_P(LabelFit, EveryStaticOfTheThreeProgramsFitsItsBox) {
    CValdryApp app;  // names the program
    for (const Table& table : kTables) {
        SCOPED_TRACE(table.name);
        const std::unique_ptr<QDialog> dialog = table.make();
        dialog->show();
        int measured = 0;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                ExpectFits(*label);
                ++measured;
            }
        }
        EXPECT_GT(measured, 0);
    }
}

// 0: the application's own font; 12: a desktop set to 12 points.
INSTANTIATE_TEST_SUITE_P(DesktopFont, LabelFit, ::testing::Values(0, 12));

}  // namespace
