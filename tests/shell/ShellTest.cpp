// The dialog shell: program icon, About dialog, About entry and application object.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <cstddef>
#include <vector>

#include "platform/ScriptedModals.h"
#include "shell/AboutDlg.h"
#include "shell/DialogApp.h"
#include "shell/MainDialogShell.h"
#include "shell/ProgramIcon.h"

namespace {

// The sample program the tests share. The icon test and the test without an entry copy it and
// change one field; the others pass it on as it is and expect its texts back. Its last number
// returns as the About dialog's height, 71 dialog units.
const shell::ProgramInfo kInfo = {
    "Tester",
    "2.3.4.5",
    "org.stskit.Valdry",
    "&About Tester...",
    "About Tester",
    "Tester Version 2",
    "One line.\nTwo lines.\nThree.\nFour.",
    40,
    71,
};

// Each program has a picture of its own, drawn sharp: at 16, 32 and 48 px it keeps to 16 colours
// at most (no smoothed edges), and its corners are transparent.
TEST(Shell, EachProgramIconHasItsOwnPictureInEverySize) {
    const char* const ids[] = {"org.stskit.Valdry", "org.stskit.Mellish", "org.stskit.Corvane",
                               "org.stskit.SetDoctor"};
    std::vector<QImage> pictures;
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        // Only the desktop name differs between the copies, so it alone can account for one
        // picture differing from another.
        shell::ProgramInfo info = kInfo;
        info.desktopName = id;
        const QIcon icon = shell::ProgramIcon(info);
        for (int side : {16, 32, 48}) {
            SCOPED_TRACE(side);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
            const QImage image = icon.pixmap(side, side).toImage();
            // QIcon may hand back a pixmap of another size than asked for. The check ends the test
            // before the loops below read pixels by side.
            ASSERT_EQ(image.size(), QSize(side, side));
            // Counts distinct ARGB values, so transparency counts as a colour too. Smoothed edges
            // would add blended values and push the count past 16; fewer than 4 would mean a
            // nearly blank picture.
            QSet<QRgb> colours;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    colours.insert(image.pixel(x, y));
                }
            }
            EXPECT_GE(colours.size(), 4);
            EXPECT_LE(colours.size(), 16);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        }
        pictures.push_back(icon.pixmap(32, 32).toImage());
    }
    // Starting b at a + 1 compares each pair once: four pictures give six comparisons. The
    // pictures were added in the order of ids, so one index serves both.
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_NE(pictures[a], pictures[b]) << ids[a] << " and " << ids[b];
        }
    }
}

// The PNGs kept in the tree are the SVG pictures as scripts/icons.sh renders them: a picture
// changed without its PNGs is caught here.
TEST(Shell, IconPicturesAreRenderedFromTheirSvg) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (renderer.isEmpty()) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    const QString icons = QStringLiteral(STSKIT_DATA_DIR "/icons");
    for (const char* id : {"org.stskit.Valdry", "org.stskit.Mellish", "org.stskit.Corvane",
                           "org.stskit.SetDoctor"}) {
        for (int side : {16, 32, 48}) {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(side));
            QProcess render;
            render.start(renderer, {QStringLiteral("--width"), QString::number(side),
                                    QStringLiteral("--height"), QString::number(side),
                                    QStringLiteral("%1/%2.svg").arg(icons, QString::fromUtf8(id))});
            // False after ten seconds, and also when the renderer could not be started, so the
            // exit code is read only from a run that ended.
            ASSERT_TRUE(render.waitForFinished(10000));
            ASSERT_EQ(render.exitCode(), 0);
            const QImage fresh = QImage::fromData(render.readAllStandardOutput(), "PNG");
            const QImage kept(
                QStringLiteral(":/icons/%1/%2.png").arg(side).arg(QString::fromUtf8(id)));
            // Checked before comparing, because two null images would count as equal: a missing
            // resource together with unreadable renderer output would pass.
            ASSERT_FALSE(kept.isNull());
            // QImage's comparison also looks at the format, and a PNG may load as indexed or as
            // RGB. Converting both leaves only size and pixels to differ.
            EXPECT_EQ(fresh.convertToFormat(QImage::Format_ARGB32),
                      kept.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

TEST(Shell, AboutDialogFromItsTable) {
    shell::CAboutDlg about(kInfo);
    const platform::DialogUnits& units = about.Units();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tester"));
    // Expected sizes go through the dialog's own units, so they hold whatever font the dialog is
    // measured in.
    EXPECT_EQ(about.size(), QSize(units.ToPixelsX(217), units.ToPixelsY(71)));
    const QList<QLabel*> labels = about.findChildren<QLabel*>(QStringLiteral("-1"));
    // The three labels share the name "-1" and are told apart only by their order as children, so
    // their number must be right before they are indexed.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_FALSE(labels[0]->pixmap().isNull());  // the icon
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Tester Version 2"));
    EXPECT_EQ(labels[1]->geometry(), units.ToPixels(40, 10, 119, 8));
    EXPECT_EQ(labels[2]->text(), QStringLiteral("One line.\nTwo lines.\nThree.\nFour."));
    EXPECT_EQ(labels[2]->geometry(), units.ToPixels(40, 25, 119, 40));
    auto* ok = about.ControlAs<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), units.ToPixels(178, 7, 32, 14));

    // Shown first: a dialog that was never shown is not visible either, and the last check would
    // pass without the click closing anything.
    about.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST(Shell, AboutEntryRunsTheAboutDialog) {
    platform::ScriptedModals script;
    QDialog dialog;
    QAction* entry = shell::AddAboutEntry(dialog, kInfo);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&About Tester..."));
    EXPECT_TRUE(dialog.actions().contains(entry));
    // Under this policy Qt builds the context menu from the widget's own actions, so adding the
    // entry to the dialog is enough to show it there.
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);

    bool wasAbout = false;
    // Runs inside trigger() below, while the About dialog is up. wasAbout stays false if no dialog
    // comes, or if it has another type or parent.
    script.QueueDialog([&](QDialog& shown) {
        wasAbout =
            qobject_cast<shell::CAboutDlg*>(&shown) != nullptr && shown.parentWidget() == &dialog;
        return int(QDialog::Accepted);
    });
    entry->trigger();
    EXPECT_TRUE(wasAbout);
    EXPECT_EQ(script.DialogsRun(), (std::vector<QString>{"About Tester"}));

    // F1 anywhere in the dialog runs it as well.
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F1));
    QPushButton button(QStringLiteral("x"), &dialog);  // destroyed first, leaving the dialog
    dialog.show();
    dialog.activateWindow();
    // Qt delivers a shortcut only in the active window, so F1 is not pressed until the dialog has
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
    QTest::keyClick(&button, Qt::Key_F1);
    // Two in all: one run from trigger(), one from F1 pressed on the child button.
    EXPECT_EQ(script.DialogsRun().size(), 2u);
}

TEST(Shell, NoAboutEntryWithoutItsText) {
    shell::ProgramInfo info = kInfo;
    info.aboutEntry = "";
    QDialog dialog;
    // With no entry made the dialog must stay untouched: no action is added, and the menu policy
    // is still Qt's default.
    EXPECT_EQ(shell::AddAboutEntry(dialog, info), nullptr);
    EXPECT_TRUE(dialog.actions().isEmpty());
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::DefaultContextMenu);
}

// The smallest application the shell can run: it hands kInfo to the base class and supplies a
// plain dialog, counting how often it is asked for one.
class TestApp : public shell::DialogApp {
public:
    TestApp() : DialogApp(kInfo) {}
    int created = 0;

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override {
        ++created;
        auto dialog = std::make_unique<QDialog>();
        // The title is how the script's list identifies this dialog after the run.
        dialog->setWindowTitle(QStringLiteral("Main"));
        return dialog;
    }
};

TEST(Shell, ApplicationNamesItselfAndRunsTheMainDialogOnce) {
    platform::ScriptedModals script;
    TestApp app;
    // The names and the icon are checked before Run(), so constructing the application must
    // already have set them.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Tester"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("2.3.4.5"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.stskit.Valdry"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.created, 1);
    EXPECT_EQ(script.DialogsRun(), (std::vector<QString>{"Main"}));
}

}  // namespace
