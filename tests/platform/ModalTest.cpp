// The modal pieces: a dialog's paths as a selection, the scripted stand-in, the wait cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

#include "jobs/Selection.h"
#include "platform/Modal.h"
#include "platform/ScriptedModals.h"
#include "platform/WaitCursor.h"

namespace {

// The round trip between a file dialog's list of paths and the folder-plus-names form that jobs
// takes. SelectionFromPaths makes the selection, SplitSelection undoes it, and the paths must come
// back in the order they were given.
TEST(Modal, PathsBecomeASelectionThatSplitsBackIntoThem) {
    struct Case {
        QStringList paths;
        std::string folder;
        std::vector<std::string> names;
    };
    // A single path stays whole in folder and leaves names empty. Several paths share their
    // deepest common folder, and the names keep whatever lies below it: /data/x/a.sts and
    // /data/y/b.sts meet at /data, leaving x/a.sts and y/b.sts. Files in the root keep "/" as
    // their folder, not an empty string.
    const Case cases[] = {
        {{"/data/sets/one.sts"}, "/data/sets/one.sts", {}},
        {{"/data/sets/b.sts", "/data/sets/a.sts"}, "/data/sets", {"b.sts", "a.sts"}},
        {{"/data/x/a.sts", "/data/y/b.sts"}, "/data", {"x/a.sts", "y/b.sts"}},
        {{"/a.sts", "/b.sts"}, "/", {"a.sts", "b.sts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.join(' ').toStdString());
        const platform::FileSelection selection = platform::SelectionFromPaths(c.paths);
        EXPECT_EQ(selection.folder, c.folder);
        EXPECT_EQ(selection.names, c.names);
        std::vector<std::string> expected;
        for (const QString& path : c.paths) {
            expected.push_back(path.toStdString());
        }
        // The root case counts here too: "/" and "a.sts" must join to "/a.sts", without a doubled
        // slash.
        EXPECT_EQ(jobs::SplitSelection(selection.folder, selection.names), expected);
    }
}

TEST(Modal, ScriptAnswersInOrderAndRecordsEverything) {
    // A message given without a title is expected to carry the application's name, so the name has
    // to be set before ShowMessage runs.
    QCoreApplication::setApplicationName(QStringLiteral("ScriptTest"));
    platform::ScriptedModals script;
    // Answers are queued ahead and each request takes the next one: the files, then the cancel,
    // then an empty queue.
    script.QueueFiles({"/sets", {"a.sts", "b.sts"}});
    script.QueueCancel();
    const platform::OpenFileRequest request{QStringLiteral("sts files"), QStringLiteral("*.sts"),
                                            platform::SelectionMode::Multiple};

    const auto first = platform::AskOpenFiles(nullptr, request);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->folder, "/sets");
    EXPECT_EQ(first->names, (std::vector<std::string>{"a.sts", "b.sts"}));
    EXPECT_FALSE(platform::AskOpenFiles(nullptr, request).has_value());
    EXPECT_FALSE(platform::AskOpenFiles(nullptr, request).has_value());  // nothing left: cancel
    // Cancelled and unanswered requests are recorded as well as the answered one.
    ASSERT_EQ(script.FileRequests().size(), 3u);
    EXPECT_EQ(script.FileRequests()[0].filterName, QStringLiteral("sts files"));
    EXPECT_EQ(script.FileRequests()[0].filterPattern, QStringLiteral("*.sts"));
    EXPECT_EQ(script.FileRequests()[0].mode, platform::SelectionMode::Multiple);

    platform::ShowMessage(nullptr, QStringLiteral("Line\n"));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].title, QStringLiteral("ScriptTest"));
    EXPECT_EQ(script.Messages()[0].text, QStringLiteral("Line\n"));
    EXPECT_TRUE(script.Messages()[0].details.isEmpty());
    EXPECT_FALSE(script.Messages()[0].offeredQuiet);

    // The quiet choice answers only a box that offers it, once for each time it is queued.
    script.QueueQuietChoice();
    EXPECT_FALSE(platform::ShowMessage(nullptr, {QStringLiteral("plain"), QStringLiteral("why")}));
    EXPECT_TRUE(platform::ShowMessage(nullptr, {QStringLiteral("offer"), QString(), true}));
    EXPECT_FALSE(platform::ShowMessage(nullptr, {QStringLiteral("again"), QString(), true}));
    // Four, counting the "Line" box from before: index 1 is "plain", 2 is "offer" and 3 is
    // "again". The choice stayed queued through "plain", and "offer" used it up.
    ASSERT_EQ(script.Messages().size(), 4u);
    EXPECT_EQ(script.Messages()[1].details, QStringLiteral("why"));
    EXPECT_FALSE(script.Messages()[1].offeredQuiet);
    EXPECT_TRUE(script.Messages()[2].offeredQuiet);

    QDialog handled;
    handled.setWindowTitle(QStringLiteral("Handled"));
    QDialog unhandled;
    unhandled.setWindowTitle(QStringLiteral("Unhandled"));
    QDialog* seen = nullptr;
    // One handler for two dialogs. The first RunModal takes it and returns its result; the second
    // finds none, so it must return Rejected without showing the dialog, where a real modal loop
    // would block the test.
    script.QueueDialog([&seen](QDialog& dialog) {
        seen = &dialog;
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(platform::RunModal(handled), QDialog::Accepted);
    EXPECT_EQ(seen, &handled);
    EXPECT_EQ(platform::RunModal(unhandled), QDialog::Rejected);
    EXPECT_FALSE(unhandled.isVisible());
    EXPECT_EQ(script.DialogsRun(), (std::vector<QString>{"Handled", "Unhandled"}));
}

TEST(Modal, NestedScriptsHandBackTheOuterOne) {
    // Scripts nest by scope: the innermost living one receives the calls, and its destructor must
    // put the outer one back. The outer count of one also shows that the inner message did not
    // reach it.
    platform::ScriptedModals outer;
    {
        platform::ScriptedModals inner;
        platform::ShowMessage(nullptr, QStringLiteral("inner"));
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    platform::ShowMessage(nullptr, QStringLiteral("outer"));
    ASSERT_EQ(outer.Messages().size(), 1u);
    EXPECT_EQ(outer.Messages()[0].text, QStringLiteral("outer"));
}

TEST(Modal, WaitCursorLastsForItsScope) {
    platform::ScriptedModals script;
    // An override cursor left behind by an earlier test would spoil the checks below, so the test
    // stops here if there is one.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        platform::WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Shown while the wait cursor is alive, so its record must have waitCursor set; "idle",
        // shown after the scope ends, must not.
        platform::ShowMessage(nullptr, QStringLiteral("busy"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    platform::ShowMessage(nullptr, QStringLiteral("idle"));
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_TRUE(script.Messages()[0].waitCursor);
    EXPECT_FALSE(script.Messages()[1].waitCursor);
}

}  // namespace
