// Mellish end to end: the dialog from its table, the remembered set file, "Select .sts",
// "Select .wav" with its batch and its messages, leaving, the About entry, the application
// object and the settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "adder/MellishApp.h"
#include "adder/MellishDlg.h"
#include "adder/MellishSettings.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "platform/GermanTexts.h"
#include "platform/ScriptedModals.h"
#include "platform/Translation.h"
#include "support/Drops.h"
#include "support/Listing.h"
#include "support/Progress.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

// The tail of a keygroup that holds no added wave. The tests compare whole files byte for byte, so
// choosing between this and kFlaggedTail in the expected set also checks that adding a wave sets
// the flag and leaves the three other tail bytes alone.
const Bytes kTail{0x00, 0x00, 0x00, 0x00};
const Bytes kFlaggedTail{0x00, 0x01, 0x00, 0x00};  // TailFlag is the tail's second byte

Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Sets (or, with nullopt, unsets) an environment variable for a scope.
class ScopedEnv {
public:
    // The initialisers save the old state before the body changes the variable, so one object can
    // shadow a value that another has set. Only the pointer to the name is kept, so the name must
    // outlive the object, as the string literals passed here do.
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value) {
            qputenv(name, QByteArray::fromStdString(*value));
        } else {
            qunsetenv(name);
        }
    }
    // Nested objects end in reverse order, each putting back what it found. The inner
    // XDG_CONFIG_HOME of the unwritable settings test therefore gives way to the fixture's folder
    // before the fixture's own object restores the value from outside the test.
    ~ScopedEnv() {
        if (m_wasSet) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // qgetenv returns an empty array both for an unset variable and for one set to nothing. This
    // flag keeps the two apart, so that a variable that was unset is not left behind as set but
    // empty.
    bool m_wasSet;
    QByteArray m_old;
};

// A time limit for a step that must not wait on a FIFO: unless disarmed (destroyed) within the
// limit, it opens the FIFO for writing, which ends the wait of anything opening it to read, and
// says so. A step that would hang then fails instead of blocking the suite.
class FifoTimeLimit {
public:
    FifoTimeLimit(std::string fifo, std::chrono::milliseconds limit)
        : m_fifo(std::move(fifo)), m_thread([this, limit] { Watch(limit); }) {}
    // The flag changes under the mutex, so the watcher cannot miss it between testing its
    // condition and going to sleep. The join comes last because the thread uses the other members,
    // which are destroyed as soon as this body ends.
    ~FifoTimeLimit() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    FifoTimeLimit(const FifoTimeLimit&) = delete;
    FifoTimeLimit& operator=(const FifoTimeLimit&) = delete;

    // May be asked while the watcher runs, because the flag is atomic and needs no lock. It never
    // goes back to false, so one question after the last step covers all the steps before it.
    bool Expired() const { return m_expired; }

private:
    void Watch(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With a condition, wait_for returns the condition's value and sleeps on after a spurious
        // wakeup. True thus means disarmed within the limit, and false means that the limit passed
        // with the object still alive.
        if (m_wake.wait_for(lock, limit, [this] { return m_disarmed; })) {
            return;
        }
        // Set before the first opening for writing, so a step that got free only through this
        // thread finds Expired() true when the test asks afterwards.
        m_expired = true;
        // A writer that comes and goes: a reader waiting in open() gets the FIFO and then its end.
        while (
            !m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_disarmed; })) {
            // O_NONBLOCK keeps this thread from hanging itself: with no reader the call fails at
            // once, giving -1, instead of waiting for one. The loop then returns to its wait,
            // where it can still be disarmed, and tries again 50 ms later, which also frees a step
            // that opens the FIFO a second time.
            const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    std::string m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_disarmed = false;
    std::atomic<bool> m_expired{false};
    // Declared last because members are initialised in the order of declaration: the thread starts
    // in the constructor's initialiser list and at once uses the mutex, the condition variable and
    // both flags, which must exist by then.
    std::thread m_thread;
};

// Every test keeps its settings file in a scratch configuration folder, never the user's.
class MellishDialog : public ::testing::Test {
protected:
    // show() returns at once, unlike exec(), so a test goes on to click and look at the dialog
    // from its own code. The caller owns the dialog, and letting it go ends that run of Mellish as
    // far as the test is concerned.
    std::unique_ptr<CMellishDlg> Open() {
        auto dialog = std::make_unique<CMellishDlg>();
        dialog->show();
        return dialog;
    }
    // The controls are found by their numbers: 1 is Exit, 1000 and 1001 are the two Select
    // buttons, 1002 shows the set's path, 1003 counts its empty keygroups and 1004 tells of the
    // last batch. The text of 1002 may be cut to fit, so tests with long paths compare its
    // tooltip.
    static QLabel* PathLabel(CMellishDlg& dialog) { return dialog.ControlAs<QLabel>(1002); }
    static QString Line(CMellishDlg& dialog, int id) {
        return dialog.ControlAs<QLabel>(id)->text();
    }
    // The click is handled before mouseClick returns, including any file dialog or message it
    // leads to. Answers must therefore be queued before the click, and results can be checked
    // right after it without waiting for events.
    static void Click(CMellishDlg& dialog, int id) {
        QTest::mouseClick(dialog.Control(id), Qt::LeftButton);
    }
    // "Select .sts", answered with one full path.
    void ChooseSet(CMellishDlg& dialog, const std::string& path) {
        // A selection is a first string and a list of names. With an empty list the first string
        // is the full path of one file; with names in the list it is the folder that holds them,
        // as in the batches below.
        m_script.QueueFiles({path, {}});
        Click(dialog, 1000);
    }
    std::string SettingsFile() const { return m_dir.File("config/Mellish.ini"); }
    // The exact bytes expected in the settings file, for a path that needs no quotes around it.
    // Comparing the whole file also catches any stray key or section.
    static std::string SettingsText(const std::string& setPath) {
        return "[Recent]\nFileName=" + setPath + "\n";
    }

    // The order of these members matters. The folder must exist before the environment points into
    // it, and the environment must be set before any dialog looks for its settings. Destruction
    // runs the other way, so the variable is restored before the folder goes.
    fixtures::TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.File("config")};
    CMellishApp m_app;  // names the program: message titles are "Mellish"
    platform::ScriptedModals m_script;
};

TEST_F(MellishDialog, FirstStartShowsTheTableWithAnEmptyLabel) {
    CMellishDlg dialog;
    // The table gives places in dialog units, whose size in pixels depends on the font. Converting
    // through the dialog's own units keeps the expected places right whatever font the machine
    // running the test has.
    const platform::DialogUnits& units = dialog.Units();
    EXPECT_EQ(PathLabel(dialog)->text(), QString());  // before it ever shows
    EXPECT_EQ(dialog.SetPath(), "");

    const struct {
        int id;
        const char* text;
        QRect place;
    } controls[] = {
        {1, "Exit", units.ToPixels(135, 50, 50, 14)},
        {1000, "Select .sts", units.ToPixels(5, 50, 60, 15)},
        {1001, "Select .wav", units.ToPixels(70, 50, 60, 15)},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.id);
        auto* button = dialog.ControlAs<QPushButton>(control.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(control.text));
        EXPECT_EQ(button->geometry(), control.place);
        // Exactly one of the three buttons may be the default: the comparison is true for Exit
        // alone, so a default flag on either Select button fails as well.
        EXPECT_EQ(button->isDefault(), control.id == 1);
    }
    // Each control's object name is its number as text. The fixed caption carries -1, a number
    // that does not single out a control, so it is searched for by name and the count is checked
    // before the first entry is used.
    const QList<QLabel*> statics = dialog.findChildren<QLabel*>(QStringLiteral("-1"));
    ASSERT_EQ(statics.size(), 1);
    EXPECT_EQ(statics[0]->text(), QStringLiteral("Adding files to:"));
    EXPECT_EQ(statics[0]->geometry(), units.ToPixels(7, 7, 113, 8));
    EXPECT_EQ(PathLabel(dialog)->geometry(), units.ToPixels(7, 19, 171, 26));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("102"));
    // 22 units taller than the five controls need, for the two lines below the buttons.
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(192), units.ToPixelsY(93)));
    for (int id : {1003, 1004}) {
        ASSERT_NE(dialog.ControlAs<QLabel>(id), nullptr) << id;
        EXPECT_EQ(dialog.ControlAs<QLabel>(id)->text(), QString()) << id;
        // QRect's bottom() is the last row inside the button, so a line that starts directly under
        // the buttons has a y one greater and passes.
        EXPECT_GE(dialog.ControlAs<QLabel>(id)->y(), dialog.Control(1000)->geometry().bottom());
    }
    EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("Mellish")));
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(32, 32)));

    // Focus starts on "Exit"; Tab then goes round in template order.
    dialog.show();
    dialog.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no widget to go to. The test therefore stops here if the window does not become active
    // within two seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(1));
    // Focus is on 1 when the loop begins, so three Tabs must pass 1000 and 1001 and come back to
    // 1. The last step proves that the order closes into a ring.
    for (int id : {1000, 1001, 1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), dialog.Control(id)) << id;
    }
    // Building, showing and tabbing through the dialog is not a choice, so no settings file may
    // have been made.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(MellishDialog, ChosenSetIsShownWrittenAtOnceAndRememberedByTheNextRun) {
    // Longer than 255 bytes, with blanks and backslashes: kept whole, exactly as answered.
    const std::string path =
        m_dir.File("Kits\\Drums ") + std::string(280, 'k') + " set.sts";  // need not exist
    {
        // The inner scope destroys the first dialog before the second is built, so the second can
        // only have the path from the settings file.
        auto first = Open();
        ChooseSet(*first, path);
        ASSERT_EQ(m_script.FileRequests().size(), 1u);
        EXPECT_EQ(m_script.FileRequests()[0].filterName, QStringLiteral("sts files"));
        EXPECT_EQ(m_script.FileRequests()[0].filterPattern, QStringLiteral("*.sts"));
        EXPECT_EQ(m_script.FileRequests()[0].mode, platform::SelectionMode::Single);
        EXPECT_EQ(first->SetPath(), path);
        EXPECT_EQ(PathLabel(*first)->toolTip().toStdString(), path);
        // Read while the first dialog is still open, which shows that the choice is stored when it
        // is made and not on leaving. The Escape that follows must not take it back either.
        EXPECT_EQ(fixtures::ReadFile(SettingsFile()), AsBytes(SettingsText(path)));
        QTest::keyClick(first->Control(1000), Qt::Key_Escape);
        EXPECT_FALSE(first->isVisible());
    }
    // This dialog is never shown: the remembered path has to be there once the constructor is
    // done.
    CMellishDlg second;
    EXPECT_EQ(second.SetPath(), path);
    // Too long for the box: the label is cut, its tooltip holds the whole path.
    EXPECT_TRUE(PathLabel(second)->text().endsWith(QStringLiteral(" set.sts")));
    EXPECT_EQ(PathLabel(second)->toolTip().toStdString(), path);
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(MellishDialog, LongPathIsCutInItsFoldersSoTheFileNameShows) {
    const std::string path = m_dir.File("") + std::string(200, 'f') + "/Drum kits/Studio kit.sts";
    auto dialog = Open();
    ChooseSet(*dialog, path);
    const QString shown = PathLabel(*dialog)->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/Studio kit.sts"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(path.substr(0, 4))));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    const QFontMetrics metrics(PathLabel(*dialog)->font());
    // Measures the height the shown text takes when wrapped by words at the label's width. Were it
    // greater than the label's height, the end of the path, which is the file name, would be out
    // of sight.
    EXPECT_LE(metrics
                  .boundingRect(QRect(QPoint(), PathLabel(*dialog)->size()),
                                Qt::AlignLeft | Qt::TextWordWrap, shown)
                  .height(),
              PathLabel(*dialog)->height());
    EXPECT_EQ(PathLabel(*dialog)->toolTip().toStdString(), path);

    // A path that fits is shown whole.
    ChooseSet(*dialog, "/sets/kit.sts");
    EXPECT_EQ(PathLabel(*dialog)->text(), QStringLiteral("/sets/kit.sts"));
}

TEST_F(MellishDialog, CancelKeepsTheEarlierChoice) {
    const std::string path = m_dir.File("first.sts");
    auto dialog = Open();
    ChooseSet(*dialog, path);
    // Taken as a snapshot and checked at once, so that the comparison after the cancelled dialog
    // is made against known contents and not, say, two empty results.
    const Bytes remembered = fixtures::ReadFile(SettingsFile());
    ASSERT_EQ(remembered, AsBytes(SettingsText(path)));

    m_script.QueueCancel();
    Click(*dialog, 1000);
    // The second request proves that the click did open the file dialog and that the cancel was
    // answered there; without it, a dead button would pass the checks that follow.
    EXPECT_EQ(m_script.FileRequests().size(), 2u);
    EXPECT_EQ(dialog->SetPath(), path);
    EXPECT_EQ(PathLabel(*dialog)->text().toStdString(), path);
    EXPECT_EQ(fixtures::ReadFile(SettingsFile()), remembered);
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(MellishDialog, BatchesGoIntoTheRememberedSetOneAfterAnother) {
    // Keygroups 2, 4 and 5 are empty.
    const auto build = [](const std::string& kg2, const std::string& kg4, const std::string& kg5) {
        // Builds the whole expected file for any state of the batch. An empty argument leaves its
        // keygroup empty with the plain tail; a path goes into the first two zones, together with
        // the set flag, which is what adding a wave does. Keygroup 3 is taken through its third
        // zone alone, so a search that looks only at the first zones would wrongly count it as
        // empty.
        SetBuilder set;
        set.AddKeygroup({"C:/old/hat.wav", "", "", ""})
            .AddKeygroup({kg2, kg2, "", ""}, kg2.empty() ? kTail : kFlaggedTail)
            .AddKeygroup({"", "", "C:/old/tom.wav", ""})
            .AddKeygroup({kg4, kg4, "", ""}, kg4.empty() ? kTail : kFlaggedTail)
            .AddKeygroup({kg5, kg5, "", ""}, kg5.empty() ? kTail : kFlaggedTail);
        return set.Build();
    };
    const std::string set = m_dir.File("drums.sts");
    ASSERT_TRUE(fixtures::WriteFile(set, build("", "", "")));
    // A run that ends without a choice comes first, so that the following runs also show it left
    // nothing behind that disturbs them.
    Open()->close();  // a run that chooses nothing
    {
        auto first = Open();
        ChooseSet(*first, set);
    }
    const Bytes remembered = fixtures::ReadFile(SettingsFile());

    auto dialog = Open();
    ASSERT_EQ(dialog->SetPath(), set);
    EXPECT_EQ(Line(*dialog, 1003), QStringLiteral("This set has 3 empty keygroups"));
    EXPECT_EQ(Line(*dialog, 1004), QString());
    // Two waves for the empty keygroups 2, 4 and 5: kick goes to 2, snare skips the occupied 3 and
    // goes to 4, and 3 - 2 = 1 remains, which also calls for the singular wording. The set stores
    // the paths with forward slashes, while the tooltip keeps the backslashes as chosen.
    m_script.QueueFiles({"C:\\Samples", {"kick.wav", "snare.wav"}});
    Click(*dialog, 1001);
    EXPECT_EQ(Line(*dialog, 1003), QStringLiteral("This set has 1 empty keygroup"));
    EXPECT_EQ(Line(*dialog, 1004),
              QStringLiteral("Added into keygroups: kick.wav to 2, snare.wav to 4"));
    EXPECT_EQ(dialog->ControlAs<QLabel>(1004)->toolTip(),
              QStringLiteral(
                  "C:\\Samples\\kick.wav into keygroup 2\nC:\\Samples\\snare.wav into keygroup 4"));
    ASSERT_EQ(m_script.FileRequests().size(), 2u);
    EXPECT_EQ(m_script.FileRequests()[1].filterName, QStringLiteral("wav files"));
    EXPECT_EQ(m_script.FileRequests()[1].filterPattern, QStringLiteral("*.wav"));
    EXPECT_EQ(m_script.FileRequests()[1].mode, platform::SelectionMode::Multiple);
    EXPECT_EQ(fixtures::ReadFile(set), build("C:/Samples/kick.wav", "C:/Samples/snare.wav", ""));

    // One file arrives as a full path with no names, unlike the batch before it. It takes keygroup
    // 5, the last empty one, and the batch line then tells of this batch alone.
    m_script.QueueFiles({"C:\\Samples\\tom.wav", {}});
    Click(*dialog, 1001);
    EXPECT_EQ(fixtures::ReadFile(set),
              build("C:/Samples/kick.wav", "C:/Samples/snare.wav", "C:/Samples/tom.wav"));
    EXPECT_EQ(Line(*dialog, 1003), QStringLiteral("This set has no empty keygroup"));
    EXPECT_EQ(Line(*dialog, 1004), QStringLiteral("Added into keygroups: tom.wav to 5"));

    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_TRUE(dialog->isVisible());
    // A null override cursor means that each wait cursor set during the batches was taken off
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog->SetPath(), set);
    EXPECT_EQ(PathLabel(*dialog)->text().toStdString(), set);
    // Adding waves changes the set but not which set is chosen, so the settings file keeps its
    // bytes.
    EXPECT_EQ(fixtures::ReadFile(SettingsFile()), remembered);
}

// Adding a few waves, done within the progress dialog's waiting time, shows no dialog at all.
TEST_F(MellishDialog, AShortBatchShowsNoProgress) {
    const std::string set = m_dir.File("drums.sts");
    ASSERT_TRUE(fixtures::WriteFile(set, SetBuilder().AddEmptyKeygroups(3).Build()));
    auto dialog = Open();
    ChooseSet(*dialog, set);
    // Created after the set is chosen and before the waves are, so it is there for the whole
    // batch.
    ststest::ProgressWatch watch;
    m_script.QueueFiles({"/Samples", {"kick.wav", "snare.wav"}});
    Click(*dialog, 1001);
    EXPECT_EQ(Line(*dialog, 1003), QStringLiteral("This set has 1 empty keygroup"));
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_TRUE(watch.ShownDialogs().empty());
}

TEST_F(MellishDialog, EachRefusalIsShownAfterTheWaveDialogAndTheDialogStaysOpen) {
    SetBuilder oneEmpty;
    // One keygroup is empty and the cases choose two waves, so the batch is one keygroup short.
    // The same file serves the cancelled case, where nothing is wrong with the choice except that
    // it was not made.
    oneEmpty.AddKeygroup({"C:/old/hat.wav", "", "", ""}).AddEmptyKeygroups(1);
    const Bytes tooSmall = oneEmpty.Build();
    const std::string tooSmallPath = m_dir.File("small.sts");
    ASSERT_TRUE(fixtures::WriteFile(tooSmallPath, tooSmall));
    const Bytes wave = ststest::WaveFile();
    const std::string wavePath = m_dir.File("take1.wav");
    ASSERT_TRUE(fixtures::WriteFile(wavePath, wave));

    // This path is never written. The check at the end of each case makes sure that trying to add
    // to it does not create the file.
    const std::string gonePath = m_dir.File("gone.sts");
    const QString nothing = QStringLiteral("Nothing added");
    // The fixed texts name no file: the box names it under them, with the system's reason.
    const struct Case {
        const char* name;
        std::string setPath;  // empty: none chosen
        bool cancel;
        QString text;     // empty: no message
        QString details;  // of the message
        QString emptyLine;
        QString batchLine;  // empty without a try
    } cases[] = {
        {"no set chosen",
         "",
         false,
         QStringLiteral("You must specifiy a .sts file first"),
         {},
         {},
         {}},
        {"no set chosen, wave dialog cancelled", "", true, QString(), {}, {}, {}},
        {"set gone", gonePath, false,
         QStringLiteral("Could not open the .sts file you specified\n"),
         QString::fromStdString(gonePath + ": No such file or directory"),
         QStringLiteral("This set cannot be read"), nothing},
        {"too few empty keygroups", tooSmallPath, false,
         QStringLiteral("Not enough empty keygroups in .sts file. Aborting..."),
         QString::fromStdString("The set " + tooSmallPath +
                                " has 1 empty keygroup; 2 wave files were chosen."),
         QStringLiteral("This set has 1 empty keygroup"), nothing},
        {"a wave file chosen as the set",
         wavePath,
         false,
         QString::fromStdString("The .sts file " + wavePath +
                                " is not a sample set (it is a wave file). No samples were added"),
         {},
         QStringLiteral("This file is not a sample set (it is a wave file)"),
         nothing},
        {"wave dialog cancelled",
         tooSmallPath,
         true,
         QString(),
         {},
         QStringLiteral("This set has 1 empty keygroup"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each choice below is remembered, and a new dialog would start with it. Removing the file
        // lets each case begin with no set chosen, so the cases do not depend on their order.
        std::filesystem::remove(SettingsFile());
        // A script for each case starts with no requests and no messages, so the counts below
        // stand for this case alone.
        platform::ScriptedModals script;
        CMellishDlg dialog;
        dialog.show();
        if (!c.setPath.empty()) {
            script.QueueFiles({c.setPath, {}});
            Click(dialog, 1000);
        }
        if (c.cancel) {
            script.QueueCancel();
        } else {
            // Queued even where no set is chosen or the set is unusable, since the refusal comes
            // only after the waves have been picked. The filter name of the last request confirms
            // that this dialog was reached.
            script.QueueFiles({"C:\\Samples", {"kick.wav", "snare.wav"}});
        }
        Click(dialog, 1001);

        ASSERT_FALSE(script.FileRequests().empty());
        EXPECT_EQ(script.FileRequests().back().filterName, QStringLiteral("wav files"));
        if (c.text.isEmpty()) {
            EXPECT_TRUE(script.Messages().empty());
        } else {
            ASSERT_EQ(script.Messages().size(), 1u);
            EXPECT_EQ(script.Messages()[0].title, QStringLiteral("Mellish"));
            EXPECT_EQ(script.Messages()[0].text, c.text);
            EXPECT_EQ(script.Messages()[0].details, c.details);
            // A message waits for the user, so it must not come up under a wait cursor that the
            // attempt had set.
            EXPECT_FALSE(script.Messages()[0].waitCursor);
        }
        EXPECT_EQ(Line(dialog, 1003), c.emptyLine);
        EXPECT_EQ(Line(dialog, 1004), c.batchLine);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialog.isVisible());
        // A refusal does not undo the choice: the set stays chosen and shown, whether it is
        // missing, too full or no set at all.
        EXPECT_EQ(dialog.SetPath(), c.setPath);
        EXPECT_EQ(PathLabel(dialog)->toolTip().toStdString(), c.setPath);
        // Both files are compared in each case, not just the one in use, so a refused batch that
        // wrote even part of its work would be seen.
        EXPECT_EQ(fixtures::ReadFile(tooSmallPath), tooSmall);
        EXPECT_EQ(fixtures::ReadFile(wavePath), wave);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("gone.sts")));
    }
}

// A batch that stops names the set under the job's text, why the wave could not be placed, and
// what the set holds of the batch.
TEST_F(MellishDialog, AStopNamesTheSetWhyAndWhatWasPlacedBeforeIt) {
    const std::string set = m_dir.File("drums.sts");
    const QString setText = QString::fromStdString(set);
    // A name of 87 bytes ending in "C" would meet zone 2's NameLength 87, a "W".
    const std::string shifting = std::string(83, 'x') + "C";  // "/s/" before it
    // With the folder in front this is 3 + 300 + 4 = 307 characters, well past the limit of 255
    // that the message names.
    const std::string tooLong = std::string(300, 'p') + ".wav";
    SetBuilder shortTail;  // keygroup 3's tail is one byte, so its TailFlag lies past the end
    shortTail.AddKeygroup({"C:/old/hat.wav", "", "", ""})
        .AddKeygroup({"", "", "", ""})
        .AddKeygroup({"", "", "", ""}, Bytes{0x00});
    // The set expected after the stop: the first wave stays in keygroup 2 with its flag, while
    // keygroup 3 has neither a name nor a changed tail. The wave that failed must leave no
    // half-written entry.
    SetBuilder shortTailAfter;
    shortTailAfter.AddKeygroup({"C:/old/hat.wav", "", "", ""})
        .AddKeygroup({"C:/Samples/a.wav", "C:/Samples/a.wav", "", ""}, kFlaggedTail)
        .AddKeygroup({"", "", "", ""}, Bytes{0x00});
    const Bytes twoEmpty = SetBuilder().AddEmptyKeygroups(2).Build();

    const struct Case {
        const char* name;
        Bytes before;
        platform::FileSelection waves;
        // What the file must hold after the stop depends on when the trouble is found. A wave that
        // cannot be placed leaves those before it in the set. A path too long to store refuses the
        // whole batch before anything is written, so there even a.wav, which would fit, is not
        // added.
        Bytes after;
        std::string text;
        QString details;
        QString batchLine;
    } cases[] = {
        {"the second wave's flag cannot be set",
         shortTail.Build(),
         {"C:\\Samples", {"a.wav", "b.wav"}},
         shortTailAfter.Build(),
         "Could not add C:\\Samples\\b.wav to the .sts file. The files before it were added. "
         "Aborting...",
         "It could not be placed: the TailFlag of keygroup 3 lies beyond the end of the file or "
         "could not be written.\n1 wave was placed in " +
             setText + " before it, into keygroup 2.",
         QStringLiteral("Added into keygroups: a.wav to 2")},
        {"the first wave would form CW",
         twoEmpty,
         {"/s", {shifting, "b.wav"}},
         twoEmpty,
         "Could not add /s/" + shifting +
             " to the .sts file. The files before it were added. Aborting...",
         "It could not be placed: its name would form CW with the bytes beside it in keygroup 1, "
         "or that keygroup begins at a stray CW.\nNo wave was placed before it, so " +
             setText + " holds no new sample.",
         QStringLiteral("Nothing added")},
        {"a path too long to store",
         twoEmpty,
         {"/s", {"a.wav", tooLong}},
         twoEmpty,
         "The path /s/" + tooLong + " is longer than 255 characters. No samples were added",
         "The set " + setText + " was left as it was.",
         QStringLiteral("Nothing added")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case changes the file, so each case writes its own starting state. This has to
        // come before the dialog is built, because the set is remembered from the case before.
        ASSERT_TRUE(fixtures::WriteFile(set, c.before));
        platform::ScriptedModals script;
        CMellishDlg dialog;
        // Chooses the set directly instead of through the button, so the only answer the script
        // has to hold is the one for the waves.
        dialog.ChooseSetFile(set);
        dialog.show();
        script.QueueFiles(c.waves);
        Click(dialog, 1001);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text.toStdString(), c.text);
        EXPECT_EQ(script.Messages()[0].details.toStdString(), c.details.toStdString());
        EXPECT_EQ(Line(dialog, 1004), c.batchLine);
        EXPECT_EQ(fixtures::ReadFile(set), c.after);
    }
}

// The batch line holds every wave it placed, each name seen (a name too long for a line is cut
// in its middle), over as many lines as it needs; it tells of one set only.
TEST_F(MellishDialog, BatchLineShowsEveryPlacedWaveUntilAnotherSetIsChosen) {
    const std::string set = m_dir.File("drums.sts");
    ASSERT_TRUE(fixtures::WriteFile(set, SetBuilder().AddEmptyKeygroups(14).Build()));
    // At 158 characters, 167 with its folder, the path still fits the 255 that can be stored, so
    // the wave is added. Its name is nevertheless far too wide for the line and has to be cut
    // there.
    const std::string longName = std::string(150, 'L') + "-end.wav";
    std::vector<std::string> names;
    for (int i = 1; i <= 13; ++i) {
        // Pads the number to two digits, giving Kick 01.wav to Kick 13.wav, so that no name is the
        // beginning of another and each can be searched for by itself.
        names.push_back(
            QStringLiteral("Kick %1.wav").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    }
    names.push_back(longName);
    auto dialog = Open();
    const platform::DialogUnits& units = dialog->Units();
    // The window's size as the table gives it, before the batch line makes it grow. It is the
    // measure for the growth and for the return to the old size at the end.
    const QSize tableSize(units.ToPixelsX(192), units.ToPixelsY(93));
    ChooseSet(*dialog, set);
    m_script.QueueFiles({"/samples", names});
    Click(*dialog, 1001);
    ASSERT_TRUE(m_script.Messages().empty());

    QLabel* line = dialog->ControlAs<QLabel>(1004);
    const QString text = line->text();
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Added into keygroups: Kick 01.wav to 1,")))
        << text.toStdString();
    // Each line must fit by itself. If one were wider than the label, its end would be cut off or
    // wrapped, and the height worked out from the number of lines would be wrong.
    for (const QString& shown : lines) {
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->width())
            << shown.toStdString();
    }
    // The search runs over the whole text with its line breaks, so an entry broken between its
    // name and its keygroup number would not be found. Wave 0 of the list belongs to keygroup 1,
    // hence the added one.
    for (int i = 0; i < 13; ++i) {
        EXPECT_TRUE(
            text.contains(QString::fromStdString(names[i] + " to " + std::to_string(i + 1))))
            << names[i];
    }
    // The long name begins the last line, so it was given a line to itself, and only its middle
    // was replaced by the ellipsis: the ending and the keygroup number are still there.
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("LLL")));
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("-end.wav to 14")));
    EXPECT_TRUE(lines.back().contains(QChar(0x2026)));
    // The line grew to hold its lines, and the window with it below the buttons.
    EXPECT_GE(line->height(), int(lines.size()) * line->fontMetrics().lineSpacing());
    const QRect tableLine = units.ToPixels(7, 81, 178, 8);
    // The gap below the line must be the one in the table, 93 - (81 + 8) = 4 units. The window
    // thus grew by as much as the line did, while its width and the buttons stayed put.
    EXPECT_EQ(dialog->height() - (line->y() + line->height()),
              tableSize.height() - (tableLine.y() + tableLine.height()));
    EXPECT_EQ(dialog->width(), tableSize.width());
    EXPECT_EQ(dialog->Control(1000)->geometry(), units.ToPixels(5, 50, 60, 15));
    // The tooltip gives one wave to a line, with its folder and without any cut, so the long name
    // can be read there in full.
    const QStringList tips = line->toolTip().split(QLatin1Char('\n'));
    ASSERT_EQ(tips.size(), 14);
    EXPECT_EQ(tips[13].toStdString(), "/samples/" + longName + " into keygroup 14");

    ChooseSet(*dialog, set);  // the same set again: the line still tells of it
    EXPECT_EQ(line->text(), text);
    // This file does not exist, but choosing it still makes it the set. The line and its tooltip
    // tell of the earlier set, so both are emptied, and the window and the line go back to their
    // places in the table.
    ChooseSet(*dialog, m_dir.File("other.sts"));
    EXPECT_EQ(line->text(), QString());
    EXPECT_EQ(line->toolTip(), QString());
    EXPECT_EQ(dialog->size(), tableSize);
    EXPECT_EQ(line->geometry(), tableLine);
}

// A batch too large for the screen shows what fits and counts the rest; the tooltip lists all.
TEST_F(MellishDialog, AHugeBatchCountsTheWavesItsLineCannotHold) {
    constexpr int kWaves = 250;
    const std::string set = m_dir.File("big.sts");
    ASSERT_TRUE(fixtures::WriteFile(set, SetBuilder().AddEmptyKeygroups(kWaves).Build()));
    std::vector<std::string> names;
    for (int i = 0; i < kWaves; ++i) {
        names.push_back(QStringLiteral("w%1.wav").arg(i, 3, 10, QLatin1Char('0')).toStdString());
    }
    auto dialog = Open();
    ChooseSet(*dialog, set);
    m_script.QueueFiles({"/s", names});
    Click(*dialog, 1001);
    ASSERT_TRUE(m_script.Messages().empty());

    QLabel* line = dialog->ControlAs<QLabel>(1004);
    const QString text = line->text();
    // An entry that is shown contains this piece once, so counting it gives the number of waves in
    // the line without taking the text apart.
    const qsizetype shown = text.count(QStringLiteral(".wav to "));
    const qsizetype mark = text.lastIndexOf(QStringLiteral(", and "));
    ASSERT_GT(mark, 0);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" more")));
    // The text ends like ", and 150 more". The comma, the two blanks and the word between them are
    // six characters, so the number starts at mark + 6 and runs to the next blank. toInt gives 0
    // for anything that is no number, which the next check rejects.
    const int more = text.mid(mark + 6).section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(more, 0);
    EXPECT_GT(shown, 20);
    EXPECT_EQ(shown + more, kWaves);
    // The waves shown must be the first ones, without a gap. If 100 were shown, the last would be
    // w099.wav in keygroup 100, as the names count from 0 and the keygroups from 1.
    EXPECT_TRUE(text.contains(
        QStringLiteral("w%1.wav to %2").arg(shown - 1, 3, 10, QLatin1Char('0')).arg(shown)));
    // The frame geometry takes in the title bar and borders, so the window as a whole fits the
    // part of the screen that is free for windows.
    EXPECT_LE(dialog->frameGeometry().height(), dialog->screen()->availableGeometry().height());
    EXPECT_LE(line->geometry().bottom(), dialog->height());
    // One wave to a line means 249 line breaks for 250 waves; the waves the line only counts are
    // in the tooltip too.
    EXPECT_EQ(line->toolTip().count(QLatin1Char('\n')), kWaves - 1);
}

// A refused drag says why beside it, naming the file refused, until it leaves the window.
TEST_F(MellishDialog, ARefusedDragSaysWhyUntilItLeaves) {
    const std::string set = m_dir.File("drums.sts");
    const struct Case {
        const char* name;
        std::vector<std::string> files;  // none: a drag of text
        QString why;
    } cases[] = {
        {"two sets",
         {set, m_dir.File("other.sts")},
         QStringLiteral("Mellish adds to one set at a time: drop one .sts file, not 2.")},
        {"a set and a wave",
         {set, m_dir.File("kick.wav")},
         QStringLiteral(
             "Drop one .sts file to add to it, or .wav files to add them, not both at once.")},
        {"a file of another kind",
         {m_dir.File("kick.wav"), m_dir.File("Take 2.aiff")},
         QStringLiteral("Take 2.aiff is neither a .sts nor a .wav file.")},
        {"no files",
         {},
         QStringLiteral(
             "Only files can be dropped here: one .sts file to add to, or .wav files to add.")},
    };
    auto dialog = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drag events hold only a pointer to this data, so it has to live until the last of
        // them has been handled, which it does to the end of the pass.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : c.files) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
        }
        // The text looks like the name of a set, but it comes without a URL, so there is no file
        // to take and the refusal for things other than files applies.
        if (urls.isEmpty()) {
            data.setText(QStringLiteral("drums.sts"));
        } else {
            data.setUrls(urls);
        }
        const QPoint at = dialog->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the tooltip and its text can be
        // checked right after it.
        QApplication::sendEvent(dialog.get(), &enter);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), c.why);
        // Taken on entering only so that its leaving is told: every move refuses it.
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &move);
        EXPECT_FALSE(move.isAccepted());

        QDragLeaveEvent leave;
        QApplication::sendEvent(dialog.get(), &leave);
        QElapsedTimer waited;
        waited.start();
        // Qt hides a tooltip a moment after it is told to, by a timer, so events must be processed
        // until it is gone. Waiting here also keeps the tooltip of one case from passing for that
        // of the next; after five seconds the check below fails instead of waiting on.
        while (QToolTip::isVisible() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(QToolTip::isVisible());
    }
    EXPECT_EQ(dialog->SetPath(), "");
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(MellishDialog, DroppedSetIsChosenAndDroppedWavesAreAdded) {
    const std::string set = m_dir.File("drums.sts");
    const Bytes empty = SetBuilder().AddEmptyKeygroups(3).Build();
    ASSERT_TRUE(fixtures::WriteFile(set, empty));
    auto dialog = Open();
    // Two sets, or a set with a wave, are refused as a whole, even when dropped.
    ststest::DropFiles(*dialog, {set, m_dir.File("other.sts")});
    // Neither refused drop may choose the set it contains, not even as the one usable file among
    // the two, so the path and the batch line are still empty afterwards.
    ststest::DropFiles(*dialog, {set, m_dir.File("kick.wav")});
    EXPECT_EQ(dialog->SetPath(), "");
    EXPECT_EQ(Line(*dialog, 1004), QString());

    EXPECT_TRUE(ststest::DropFiles(*dialog, {set}));
    EXPECT_EQ(dialog->SetPath(), set);
    EXPECT_EQ(PathLabel(*dialog)->text().toStdString(), set);
    // A dropped set takes the same way as one chosen with the button: it is shown, counted and
    // written to the settings file at once.
    EXPECT_EQ(fixtures::ReadFile(SettingsFile()), AsBytes(SettingsText(set)));
    EXPECT_EQ(Line(*dialog, 1003), QStringLiteral("This set has 3 empty keygroups"));

    const std::string kick = m_dir.File("kick.wav");
    // The capital letters check that the ending is compared without regard to case, while the name
    // is stored and shown as it was written.
    const std::string hat = m_dir.File("hat.WAV");
    EXPECT_TRUE(ststest::DropFiles(*dialog, {kick, hat}));
    // The dropped waves go in by their order in the drop: kick into keygroup 1 and hat into
    // keygroup 2, each path in two zones with the flag set, and the third keygroup untouched.
    EXPECT_EQ(fixtures::ReadFile(set), SetBuilder()
                                           .AddKeygroup({kick, kick, "", ""}, kFlaggedTail)
                                           .AddKeygroup({hat, hat, "", ""}, kFlaggedTail)
                                           .AddEmptyKeygroups(1)
                                           .Build());
    EXPECT_EQ(Line(*dialog, 1004),
              QStringLiteral("Added into keygroups: kick.wav to 1, hat.WAV to 2"));
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(MellishDialog, ExitEscapeAndCloseBoxEndWithNothingWritten) {
    // The three ways differ in their result: only Exit accepts the dialog, while Escape and the
    // close box reject it. The key goes to a button and not to the dialog, as it would when a user
    // had the focus there.
    const struct {
        const char* name;
        std::function<void(CMellishDlg&)> leave;
        int result;
    } ways[] = {
        {"Exit", [](CMellishDlg& d) { Click(d, 1); }, QDialog::Accepted},
        {"Escape", [](CMellishDlg& d) { QTest::keyClick(d.Control(1000), Qt::Key_Escape); },
         QDialog::Rejected},
        {"close box", [](CMellishDlg& d) { d.close(); }, QDialog::Rejected},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto dialog = Open();
        way.leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), way.result);
    }
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(MellishDialog, UnwritableSettingsFileGoesUnreportedAndTheChoiceStillCounts) {
    // A configuration folder below a plain file cannot be made, not even by root.
    ASSERT_TRUE(fixtures::WriteFile(m_dir.File("plain"), AsBytes("x")));
    // Takes the place of the fixture's folder for this test only. It has to be in force before the
    // dialog is opened, and it is still in force when the last line builds a dialog to see what
    // was remembered.
    ScopedEnv config("XDG_CONFIG_HOME", m_dir.File("plain/config"));
    const std::string set = m_dir.File("drums.sts");
    ASSERT_TRUE(fixtures::WriteFile(set, SetBuilder().AddEmptyKeygroups(1).Build()));

    auto dialog = Open();
    ChooseSet(*dialog, set);
    EXPECT_EQ(dialog->SetPath(), set);
    EXPECT_EQ(PathLabel(*dialog)->text().toStdString(), set);
    // The set is known from the dialog's own memory here, since it could not be stored, and the
    // batch must work all the same.
    m_script.QueueFiles({"C:\\Samples\\kick.wav", {}});
    Click(*dialog, 1001);
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_EQ(fixtures::ReadFile(set),
              SetBuilder()
                  .AddKeygroup({"C:/Samples/kick.wav", "C:/Samples/kick.wav", "", ""}, kFlaggedTail)
                  .Build());
    EXPECT_EQ(CMellishDlg().SetPath(), "");  // nothing was remembered
}

TEST_F(MellishDialog, ContextMenuOffersTheAboutDialog) {
    auto dialog = Open();
    // With this policy Qt builds the context menu from the widget's own actions, so the test can
    // read and trigger the entry without opening a menu.
    EXPECT_EQ(dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(dialog->actions().size(), 1);
    QAction* entry = dialog->actions().front();
    EXPECT_EQ(entry->text(), QStringLiteral("&About Mellish..."));

    bool checked = false;
    // The handler runs in place of the user while the dialog is being run, and the number it
    // returns serves as the dialog's result. It has to be queued before the entry is triggered.
    m_script.QueueDialog([&checked](QDialog& shown) {
        // The cast is not checked at run time; it relies on the About dialog being a TableDialog,
        // whose units are needed for the expected size.
        auto& about = static_cast<platform::TableDialog&>(shown);
        const platform::DialogUnits& units = about.Units();
        EXPECT_EQ(about.size(), QSize(units.ToPixelsX(217), units.ToPixelsY(71)));
        const QList<QLabel*> labels = about.findChildren<QLabel*>(QStringLiteral("-1"));
        EXPECT_EQ(labels.size(), 3);
        // EXPECT_EQ goes on after a failure, and ASSERT_EQ cannot be used in a lambda that returns
        // a value. This test therefore guards the indexes below.
        if (labels.size() == 3) {
            EXPECT_EQ(labels[1]->text(), QStringLiteral("Mellish Version 1.0b"));
            QLabel* credit = labels[2];
            EXPECT_EQ(credit->geometry(), units.ToPixels(40, 25, 119, 40));
            const QStringList lines = credit->text().split(QLatin1Char('\n'));
            EXPECT_EQ(lines.size(), 4);
            EXPECT_TRUE(credit->text().contains(QStringLiteral("Corvane")));
            // The version is joined to the text by the compiler, so STSKIT_VERSION has to be a
            // string literal and not a variable.
            EXPECT_TRUE(credit->text().contains(QStringLiteral("release " STSKIT_VERSION)));
            EXPECT_TRUE(credit->text().contains(QStringLiteral("License: GPL-3.0-or-later")));
            // Each line fits the label's width, so none wraps onto a fifth line.
            for (const QString& line : lines) {
                EXPECT_LE(credit->fontMetrics().horizontalAdvance(line), credit->width())
                    << line.toStdString();
            }
        }
        // The expectations above count only if the handler ran. Checked after the trigger, this
        // flag makes the test fail when the entry opens nothing.
        checked = true;
        return int(QDialog::Accepted);
    });
    entry->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>{"About Mellish"}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MellishDialog, ApplicationNamesTheProgramAndRunsItsDialog) {
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Mellish"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(STSKIT_VERSION));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.stskit.Mellish"));
    bool wasMellish = false;
    m_script.QueueDialog([&wasMellish](QDialog& dialog) {
        // qobject_cast gives null for a dialog of another class, so the flag is true only if Run()
        // brought up the Mellish dialog itself.
        wasMellish = qobject_cast<CMellishDlg*>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(m_app.Run(), 0);
    EXPECT_TRUE(wasMellish);
}

// `mellish FILE`: FILE is chosen as "Select .sts" would choose it, made absolute, shown and
// remembered, so that the next start without it still has it.
TEST_F(MellishDialog, SetFileGivenToTheProgramIsChosenAndRemembered) {
    // The working directory belongs to the whole process. It is put back before the scratch folder
    // is removed, so that later tests do not run in a folder that is gone.
    const QString oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path().string())));
    std::string shown;
    {
        // Built after the change of directory, since the relative path is resolved against the
        // folder current at the time. The path expected below is the scratch folder with this name
        // under it.
        CMellishApp app(QStringLiteral("kits/Drums.sts"));  // need not exist
        m_script.QueueDialog([&shown](QDialog& dialog) {
            // Read while the dialog is being run, because it belongs to Run() and can no longer be
            // asked once that has returned.
            shown = static_cast<CMellishDlg&>(dialog).ControlAs<QLabel>(1002)->text().toStdString();
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(app.Run(), 0);
    }
    ASSERT_TRUE(QDir::setCurrent(oldDir));
    const std::string path = m_dir.File("kits/Drums.sts");
    EXPECT_EQ(shown, path);
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_EQ(fixtures::ReadFile(SettingsFile()), AsBytes(SettingsText(path)));
    // Built without any argument, this dialog stands for the next plain start and can have the
    // path only from the settings file.
    CMellishDlg next;
    EXPECT_EQ(next.SetPath(), path);
}

// `mellish FIFO`, and the same FIFO remembered for the next start: counting its keygroups and
// adding to it are refused at once, and the FIFO is never opened for reading, written or
// replaced.
TEST_F(MellishDialog, AFifoAsTheSetIsRefusedAtOnceAndLeftAlone) {
    const std::string fifo = m_dir.File("pipe.sts");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Lives to the end of the test, so its ten seconds cover both the run with the FIFO as
    // argument and the later start that remembers it. The FIFO must have been made before this.
    FifoTimeLimit limit(fifo, std::chrono::seconds(10));
    QString emptyLine;
    {
        CMellishApp app(QString::fromStdString(fifo));
        m_script.QueueDialog([this, &emptyLine](QDialog& shown) {
            auto& dialog = static_cast<CMellishDlg&>(shown);
            // Read before the waves are chosen, so the text comes from counting the keygroups as
            // the dialog started and not from the attempt to add.
            emptyLine = Line(dialog, 1003);
            m_script.QueueFiles({"C:\\Samples", {"kick.wav"}});
            Click(dialog, 1001);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_EQ(emptyLine.toStdString(), "This set cannot be read");
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text,
              QStringLiteral("Could not open the .sts file you specified\n"));
    EXPECT_EQ(m_script.Messages()[0].details,
              QString::fromStdString(fifo + ": it is a named pipe, not a regular file"));

    CMellishDlg next;  // the remembered FIFO, counted again when the dialog starts
    EXPECT_EQ(next.SetPath(), fifo);
    EXPECT_EQ(Line(next, 1003).toStdString(), "This set cannot be read");
    EXPECT_EQ(next.ControlAs<QLabel>(1003)->toolTip().toStdString(),
              fifo + ": it is a named pipe, not a regular file");

    // Asked after the last step that could open the FIFO. A step that had waited on it would have
    // been let go by the watcher, and the texts above might still match, so this check is what
    // shows that nothing waited.
    EXPECT_FALSE(limit.Expired()) << "Mellish waited on the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // The full listing also shows that no temporary or second file was left beside the FIFO; the
    // config folder is there because the choice was remembered.
    EXPECT_EQ(ststest::Listing(m_dir.Path()), (std::vector<std::string>{"config", "pipe.sts"}));
}

TEST(MellishSettings, LivesInTheUserConfigurationFolder) {
    fixtures::TempDir dir;
    // Set for all the cases, so that the two that fall back on the home folder write below the
    // scratch folder and never into the user's own.
    ScopedEnv home("HOME", dir.File("home"));
    const struct {
        const char* name;
        // An optional is needed because unset and set to nothing are different states of a
        // variable. Both must lead to .config in the home folder, so an empty value may not be
        // taken as a path.
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"XDG_CONFIG_HOME set", dir.File("xdg"), dir.File("xdg/Mellish.ini")},
        {"XDG_CONFIG_HOME empty", "", dir.File("home/.config/Mellish.ini")},
        {"XDG_CONFIG_HOME unset", std::nullopt, dir.File("home/.config/Mellish.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        // Built anew in each pass, after the variable has its value for the case, so the path
        // cannot come from an earlier one.
        const MellishSettings settings;
        EXPECT_EQ(settings.Path(), c.expected);
        // Nothing in this test makes the folder that is to hold the file, so writing it has to
        // create the missing folders as well.
        ASSERT_TRUE(settings.SetRecentFile("/x.sts"));
        EXPECT_EQ(fixtures::ReadFile(c.expected), AsBytes("[Recent]\nFileName=/x.sts\n"));
        // The last two cases expect the same file. Removing it makes sure that the last one reads
        // what it wrote itself.
        std::filesystem::remove(c.expected);
    }
}

TEST(MellishSettings, MissingPiecesGiveEmptyAndEveryPathReadsBackWhole) {
    fixtures::TempDir dir;
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().string());
    const MellishSettings settings;
    EXPECT_EQ(settings.RecentFile(), "");  // no file
    // Each text lacks one of the two things that lead to the path: the first has the key in
    // another section, the second has the section with another key. Neither may give its path.
    for (const char* text : {"[Other]\nFileName=/a.sts\n", "[Recent]\nName=/a.sts\n"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(fixtures::WriteFile(settings.Path(), AsBytes(text)));
        EXPECT_EQ(settings.RecentFile(), "");
    }
    std::filesystem::remove(settings.Path());

    // Each path holds something an INI reader might trip over: great length, brackets, an equals
    // sign and a semicolon, a blank at either end, quotes around the whole or only at the front,
    // and letters outside ASCII.
    const std::string paths[] = {
        "/music/" + std::string(300, 'p') + ".sts",
        "C:\\Samples\\Kit [2] = a;b.sts",
        " /leading blank.sts",
        "/trailing blank.sts ",
        "'/quoted.sts'",
        "\"/quoted.sts\"",
        "\"/half quoted.sts",
        "/m\xc3\xbcsik/k\xc3\xa4t.sts",
    };
    // All the paths go through the same file, one after another. The first is the longest, so the
    // shorter ones also show that nothing of an earlier value is left behind.
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(settings.SetRecentFile(path));
        EXPECT_EQ(settings.RecentFile(), path);
    }
    // Quotes are added only where the reader would drop something.
    ASSERT_TRUE(settings.SetRecentFile("\"/half quoted.sts"));
    // A single quote mark at the front has no partner at the end, so the reader keeps it and the
    // path is stored as it is. The blank at the end of the next path would be lost, so that one
    // gets quotes around it.
    EXPECT_EQ(fixtures::ReadFile(settings.Path()),
              AsBytes("[Recent]\nFileName=\"/half quoted.sts\n"));
    ASSERT_TRUE(settings.SetRecentFile("/trailing blank.sts "));
    EXPECT_EQ(fixtures::ReadFile(settings.Path()),
              AsBytes("[Recent]\nFileName=\"/trailing blank.sts \"\n"));
}

}  // namespace

namespace {

// A text Mellish showed, where, with the walk's folder written as DIR so that the walks compare.
using ststest::Seen;

// Every text of a window's controls that shows: its title, its statics with their tooltips and
// its buttons.
void SeeWindow(const std::string& where, QWidget& window, std::vector<Seen>& seen) {
    seen.push_back({where + " title", window.windowTitle()});
    // Only direct children are visited, so parts that Qt builds inside a control are not taken for
    // texts of the window. The control's number becomes part of the place, as in "dialog 1002",
    // which SameInGerman looks for.
    for (QWidget* control : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::string name = where + " " + control->objectName().toStdString();
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // Empty labels are left out, so the number of entries depends on the state of the
            // window. The walks can be compared because each goes through the same states in the
            // same order.
            if (!label->text().isEmpty()) {
                seen.push_back({name, label->text()});
            }
            if (!label->toolTip().isEmpty()) {
                seen.push_back({name + " tooltip", label->toolTip()});
            }
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            seen.push_back({name, button->text()});
        }
    }
}

// Walks Mellish's windows in the language installed: the dialog and its menu, the About dialog,
// "Select .wav" without a set, a set with too few empty keygroups, waves added, a set that is no
// set, a hard-linked set that cannot be replaced, and a refused drag.
std::vector<Seen> WalkMellish() {
    std::vector<Seen> seen;
    fixtures::TempDir dir;
    // The scratch folder's own path, kept so that it can be replaced in the texts at the end.
    const QString folder = QString::fromStdString(dir.Path().string());
    const ScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
    // Each walk builds its own application object and dialog, so the texts are looked up anew in
    // the language installed at the time.
    CMellishApp app;
    platform::ScriptedModals script;
    CMellishDlg dialog;
    dialog.show();
    SeeWindow("dialog", dialog, seen);
    for (QAction* action : dialog.actions()) {
        seen.push_back({"menu", action->text()});
    }
    script.QueueDialog([&seen](QDialog& about) {
        SeeWindow("about", about, seen);
        return int(QDialog::Accepted);
    });
    dialog.actions().front()->trigger();

    // The waves are only named, never written: the set stores their paths, so the files need not
    // exist.
    const auto selectWaves = [&](const std::vector<std::string>& names) {
        script.QueueFiles({dir.Path().string(), names});
        QTest::mouseClick(dialog.Control(CMellishDlg::kSelectWav), Qt::LeftButton);
    };
    // Looks at the window right after the choice, which records the line with the count or the
    // reason why the file cannot be used, before a batch changes the lines.
    const auto selectSet = [&](const std::string& name) {
        script.QueueFiles({dir.File(name), {}});
        QTest::mouseClick(dialog.Control(CMellishDlg::kSelectSts), Qt::LeftButton);
        SeeWindow("set chosen", dialog, seen);
    };
    selectWaves({"kick.wav"});  // no set chosen yet

    const Bytes set =
        SetBuilder().AddKeygroup({"old.wav", "", "", ""}).AddEmptyKeygroups(1).Build();
    EXPECT_TRUE(fixtures::WriteFile(dir.File("set.sts"), set));
    selectSet("set.sts");
    selectWaves({"kick.wav", "snare.wav"});  // one keygroup for two
    // One wave fits the one empty keygroup that the refused batch of two left as it was, so this
    // batch succeeds and gives the text for added waves.
    selectWaves({"kick.wav"});
    SeeWindow("added", dialog, seen);

    // A wave file under a name ending in .sts: the file must be told by its contents for the
    // message this step is after.
    EXPECT_TRUE(fixtures::WriteFile(dir.File("wave.sts"), ststest::WaveFile()));
    selectSet("wave.sts");
    selectWaves({"kick.wav"});

    EXPECT_TRUE(fixtures::WriteFile(dir.File("linked.sts"), set));
    // The second name is made before the set is chosen and waves are added, so the set already has
    // two links when Mellish tries to replace it. Its contents are the same good set as before,
    // which leaves the link as the only reason for the refusal.
    std::filesystem::create_hard_link(dir.File("linked.sts"), dir.File("other name.sts"));
    selectSet("linked.sts");
    selectWaves({"kick.wav"});
    SeeWindow("not added", dialog, seen);

    EXPECT_FALSE(ststest::DropFiles(dialog, {dir.File("set.sts"), dir.File("linked.sts")}));
    // Read before the leave event below, which takes the tooltip away.
    seen.push_back({"refused drag", QToolTip::text()});
    QDragLeaveEvent leave;
    // Qt's widgets declare event() as protected, while QObject has it public, so the call goes
    // through the base class. It ends the refused drag, so the next walk does not start with its
    // tooltip.
    static_cast<QObject&>(dialog).event(&leave);

    // The script kept the messages in the order they were shown, so they are gathered once here
    // and not after each step. Title, text and details become separate entries, as each is
    // translated by itself.
    for (const platform::ScriptedModals::ShownMessage& message : script.Messages()) {
        seen.push_back({"message title", message.title});
        seen.push_back({"message", message.text});
        if (!message.details.isEmpty()) {
            seen.push_back({"message details", message.details});
        }
    }
    for (const platform::OpenFileRequest& request : script.FileRequests()) {
        seen.push_back({"file dialog filter", request.filterName});
    }
    for (Seen& one : seen) {
        // Each walk has a scratch folder of its own, with another name. Without this step two
        // walks in the same language would differ wherever a path is shown.
        one.text.replace(folder, QStringLiteral("DIR"));
    }
    return seen;
}

// Texts that German writes as English does: the program's name, its version line, OK, and the
// path label and its tooltip, which show a path only.
bool SameInGerman(const Seen& seen) {
    static const QStringList same = {QStringLiteral("Mellish"),
                                     QStringLiteral("Mellish Version 1.0b"), QStringLiteral("OK")};
    // The number is searched for with its leading blank and anywhere in the place, so it matches
    // the path label in each window state and its tooltip alike, whose place only adds a word at
    // the end.
    return same.contains(seen.text) || seen.where.find(" 1002") != std::string::npos;
}

TEST(MellishInGerman, EveryWindowShowsItsTextsInGermanAndEnglishStaysAsWritten) {
    const std::vector<Seen> english = WalkMellish();
    // The test stops if the German texts cannot be loaded; otherwise the second walk would be in
    // English, and each text in it would be reported.
    ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("mellish"), QLocale(QLocale::German),
                                              {QStringLiteral(STSKIT_TRANSLATIONS_DIR)}));
    const std::vector<Seen> german = WalkMellish();
    // Goes back to English for the third walk, and also for whatever runs after this test in the
    // same process, since installed translations hold for the whole application.
    platform::InstallTranslations(QStringLiteral("mellish"), QLocale(QLocale::English));
    const std::vector<Seen> englishAgain = WalkMellish();

    // The walk met every message it meant to: no set, too few keygroups, no set in the file, and
    // the hard links.
    EXPECT_EQ(std::count_if(english.begin(), english.end(),
                            [](const Seen& seen) { return seen.where == "message"; }),
              4);
    ststest::ExpectGermanWalk(english, german, englishAgain, SameInGerman, [](QString text) {
        // The paths, the wave names and the licence's identifier are no texts of ours.
        static const QRegularExpression path(QStringLiteral("DIR/[^ :()\\n]+"));
        text.remove(path);
        for (const char* name : {"kick.wav", "snare.wav", "GPL-3.0-or-later"}) {
            text.remove(QString::fromUtf8(name));
        }
        return text;
    });
    // The place "message" singles out the text itself from the title and the details, and the file
    // name picks the one about the wave file, whatever the order of the messages.
    const auto notASet = std::find_if(german.begin(), german.end(), [](const Seen& seen) {
        return seen.where == "message" && seen.text.contains(QStringLiteral("wave.sts"));
    });
    // The iterator is used on the next line, so a missing message has to end the test here.
    ASSERT_NE(notASet, german.end());
    // One sentence is compared in full, as the general comparison does not know the wording. The
    // literal holds an umlaut in UTF-8 and must be converted as such.
    EXPECT_EQ(notASet->text, QString::fromUtf8("Die .sts-Datei DIR/wave.sts ist kein Sample-Set "
                                               "(sie ist eine Wave-Datei). Es wurden keine "
                                               "Samples eingefügt"));
}

}  // namespace
