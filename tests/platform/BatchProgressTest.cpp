// A batch's progress dialog: shown over its window, "done of total", and every way of leaving it
// sets the cancel flag.
#include "platform/BatchProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// The dialog waits `milliseconds` before it shows, for as long as this lives.
class MinimumDuration {
public:
    explicit MinimumDuration(int milliseconds)
        : m_previous(platform::BatchProgress::SetMinimumDurationMs(milliseconds)) {}
    ~MinimumDuration() { platform::BatchProgress::SetMinimumDurationMs(m_previous); }

private:
    int m_previous;
};

TEST(BatchProgress, ShowsOverItsWindowAndEveryWayOutCancels) {
    EXPECT_EQ(platform::BatchProgress::MinimumDurationMs(), 1000);
    const MinimumDuration atOnce(0);
    const std::pair<const char*, std::function<void(QProgressDialog&)>> ways[] = {
        {"Cancel",
         [](QProgressDialog& dialog) {
             QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
         }},
        {"Escape", [](QProgressDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box", [](QProgressDialog& dialog) { dialog.close(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        QWidget window;
        window.show();
        {
            platform::BatchProgress progress(&window, QStringLiteral("Changing the files..."));
            EXPECT_FALSE(progress.Cancelled());
            progress.Step(1, 250);
            progress.Step(2, 250);
            auto* dialog = window.findChild<QProgressDialog*>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->isWindow());
            EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
            EXPECT_EQ(dialog->windowTitle(), QCoreApplication::applicationName());
            EXPECT_EQ(dialog->labelText(), QStringLiteral("Changing the files..."));
            ASSERT_NE(dialog->findChild<QProgressBar*>(), nullptr);
            EXPECT_EQ(dialog->findChild<QProgressBar*>()->text(), QStringLiteral("2 of 250"));

            leave(*dialog);
            EXPECT_TRUE(progress.Cancelled());
            EXPECT_TRUE(progress.CancelFlag()->load());
            EXPECT_FALSE(dialog->isVisible());
            // A step the job reports after the click does not bring the dialog back.
            progress.Step(3, 250);
            EXPECT_FALSE(dialog->isVisible());
        }
        EXPECT_EQ(window.findChild<QProgressDialog*>(), nullptr);
    }
}

}  // namespace
