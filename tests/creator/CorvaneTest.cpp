// Corvane end to end: File > Open in its three ways, the sets it makes, the start-up directory,
// the missing template, the chosen and the example template, the command line, refused drags,
// the bars, the menu and toolbar, the About box, the document's caption,
// New and Save, the recent-file list, and all of it in German.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "creator/CorvaneApp.h"
#include "creator/CorvaneDoc.h"
#include "creator/CorvaneSettings.h"
#include "creator/CorvaneView.h"
#include "creator/MainFrame.h"
#include "creator/RecentFiles.h"
#include "creator/Resources.h"
#include "creator/StartFiles.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/Conversion.h"
#include "platform/DialogTable.h"
#include "platform/ScriptedModals.h"
#include "platform/TextFit.h"
#include "platform/Translation.h"
#include "support/Drops.h"
#include "support/Listing.h"
#include "support/Progress.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// Drives the running application through menu actions, key presses, toolbar clicks, drag events
// and start arguments, then compares the files on disk, the view's lines, the status bar and the
// boxes shown with what is expected. The Corvane fixture holds the scratch folders, a template, a
// script of dialog answers and the application; a test calls Start() before it touches Frame().
// Answers are queued in the script before the action that needs them, because a triggered command
// runs its dialogs before it returns. Set files are checked against bytes that ExpectedSet()
// builds from the template. CorvaneInGerman reuses the fixture with another language installed.
const QString kAppTitle = QStringLiteral("Corvane - sample sets from wave files");

// Makes `dir` the current directory for as long as it lives.
class CurrentDir {
public:
    // The old directory is stored in the initialiser, before the body changes it. fs::current_path
    // throws when `dir` cannot be entered, and then the object never exists and the directory
    // stays as it was.
    explicit CurrentDir(const fs::path& dir) : m_previous(fs::current_path()) {
        fs::current_path(dir);
    }
    // The previous directory must still exist at this point: fs::current_path throws on failure,
    // and an exception leaving a destructor ends the program. When the target is a TempDir,
    // declare the CurrentDir after it, so that the process leaves the folder before the folder's
    // own object is destroyed.
    ~CurrentDir() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// A scratch folder for wave paths. The conversion refuses a path holding "CW", which a random
// folder name may contain.
std::unique_ptr<fixtures::TempDir> WaveDir() {
    // Tries again with a new folder until the path is usable. A rejected TempDir is destroyed at
    // the end of its round, before the next one is made.
    for (;;) {
        auto dir = std::make_unique<fixtures::TempDir>();
        // The full path is searched, not just the last part, because the conversion looks at the
        // complete wave path. A test that wants a refusal can then put "CW" into the file name
        // itself and know that nothing else causes it.
        if (dir->Path().string().find("CW") == std::string::npos) {
            return dir;
        }
    }
}

// The set that the conversion must make from `tmpl` for a wave path (no "\" in it), with its
// 12 name codes: the template's bytes with zones 1 and 2 of keygroup 1 renamed.
Bytes ExpectedSet(const Bytes& tmpl, const std::string& wavePath, const Bytes& name) {
    // The length is kept in one byte, so the expected set is right for paths of up to 255
    // characters; a longer one would wrap around.
    const auto L = static_cast<std::uint8_t>(wavePath.size());
    // Offsets count in the template, which must have at least 542 bytes. The result has 386 + 1 +
    // 3 + L + 1 + 3 + L + 102 = 496 + 2 * L bytes, the size that the first Open test checks.
    Bytes set(tmpl.begin(), tmpl.begin() + 386);                    // up to keygroup 1's marker
    set.push_back(L);                                               // zone 1 NameLength
    // Skips the template's own length byte at 386 and keeps the three bytes at 387 to 389. The
    // template's old name, the 23 bytes at 390 to 412, is left out and the wave path takes its
    // place.
    set.insert(set.end(), tmpl.begin() + 387, tmpl.begin() + 390);  // zone 1 ZoneData
    set.insert(set.end(), wavePath.begin(), wavePath.end());
    set.push_back(L);                                               // zone 2 NameLength
    // The same step for zone 2: its length byte at 413 is replaced, 414 to 416 are kept, and the
    // old name at 417 to 439 is dropped.
    set.insert(set.end(), tmpl.begin() + 414, tmpl.begin() + 417);  // zone 2 ZoneData
    set.insert(set.end(), wavePath.begin(), wavePath.end());
    // The last 102 bytes, 440 to 541, are copied unchanged. They only move along by however much
    // the two new paths differ in length from the old names.
    set.insert(set.end(), tmpl.begin() + 440, tmpl.begin() + 542);  // zones 3, 4 and the rest
    // Overwrites bytes 3 to 14 in place, so the size does not change. `name` must hold 12 codes; a
    // longer one would run into the bytes that follow the name.
    std::copy(name.begin(), name.end(), set.begin() + 3);           // SetName
    return set;
}

// Expected for both Kick01.wav and kick01.wav: the start-up directory test converts the two
// spellings and compares each with these same codes.
const Bytes kKick01Name = {21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10};
// Expected for a stem of 18 characters, bassdrum_deep_long, so this case covers a name that is
// longer than the 12 codes a set can hold.
const Bytes kBassdrumName = {12, 11, 29, 29, 14, 28, 31, 23, 10, 14, 15, 15};

// Fixture that owns one application and what surrounds it. Google Test makes a new object for each
// test, so the folders, the queued answers and the recorded messages start afresh, while QSettings
// paths, the current directory, the application font and the translations belong to the process
// and have to be set or put back by hand.
class Corvane : public ::testing::Test {
public:
    // QSettings::setPath works on QSettings objects created after the call, so it has to run
    // before Start() has the program read or write its settings. It is static: the path stays in
    // force until the next call replaces it.
    void SetUp() override {
        // The recent-file list goes into a scratch folder, not the user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_settings.Path().string()));
        // Both formats are redirected, so settings land in the scratch folder whichever of the two
        // a QSettings object is opened with.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(m_settings.Path().string()));
        // The template is written before Start(), since the program looks for it while starting. A
        // test about a missing template removes the file again, before or after Start() depending
        // on which moment it examines.
        ASSERT_TRUE(fixtures::WriteFile(TemplateFile(), m_template));
    }

    // Starts the program with the start-up folder as the current directory, as a desktop would.
    void Start(const QStringList& arguments = {}) {
        // The directory is changed back when Start() returns. From then on the program can find
        // its template only through the folder it remembered at start, which is what a later
        // conversion relies on.
        CurrentDir startup(m_startup.Path());
        ASSERT_TRUE(m_app.InitInstance(arguments));
        Frame().activateWindow();
        // Key presses and tooltips need an active window, and activation comes from the window
        // system a little later than the request, so up to two seconds are allowed for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), 2000));
    }

    // Valid after a successful InitInstance() only. MainFrame() is null when the start failed, as
    // the test with documents that cannot be opened shows.
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    QStringList ViewLines() { return Frame().View()->Lines(); }
    // Reads the pane whose object name is "0", which holds the lasting text such as "Ready" or the
    // count of sets. A command's prompt is shown separately as the status bar's current message
    // and does not appear here. A missing pane gives an empty string, so a comparison fails
    // instead of crashing.
    QString StatusText() {
        const auto* pane = Frame().StatusBar()->findChild<QLabel*>(QStringLiteral("0"));
        return pane != nullptr ? pane->text() : QString();
    }
    std::string TemplateFile() const { return m_startup.File(jobs::kTemplateName); }
    // Actions carry their command number as object name, so 57601 finds File > Open in whatever
    // language the menu is shown. findChild searches the popups below the bar too, and returns
    // null for a number that no item has.
    QAction* MenuItem(int command) {
        return Frame().menuBar()->findChild<QAction*>(QString::number(command));
    }
    QString Q(const std::string& text) { return QString::fromStdString(text); }
    // The same lookup below the toolbar. A command can have an action here and another in the
    // menu, so the two helpers may return different objects for one number.
    QAction* Button(int command) {
        return Frame().ToolBar()->findChild<QAction*>(QString::number(command));
    }

protected:
    // Members are destroyed in reverse order, so the application goes first, then the script that
    // answers its dialogs, and the scratch folders last. Keep m_app at the end: it must not
    // outlive what it uses.
    fixtures::TempDir m_settings;
    fixtures::TempDir m_startup;
    Bytes m_template = fixtures::MakeTemplate();
    platform::ScriptedModals m_script;
    CCorvaneApp m_app;
};

TEST_F(Corvane, OpenFromTheMenuCtrlOAndTheToolbarConverts) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Each way has its own wave name, so a set left by an earlier round cannot pass for the result
    // of a later one.
    const struct Way {
        const char* wave;
        std::function<void(Corvane&)> open;
    } ways[] = {
        {"menu.wav", [](Corvane& t) { t.MenuItem(57601)->trigger(); }},
        {"keys.wav",
         [](Corvane& t) { QTest::keyClick(&t.Frame(), Qt::Key_O, Qt::ControlModifier); }},
        {"button.wav",
         [](Corvane& t) {
             // A toolbar action is not a widget and cannot be clicked itself; widgetForAction()
             // gives the button that stands for it, so the click takes the same route as a user's.
             QWidget* button = t.Frame().ToolBar()->widgetForAction(t.Button(57601));
             // A failed ASSERT leaves just this lambda, which is enough to avoid clicking a null
             // button; the checks after way.open() then report that nothing was asked.
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.wave);
        const std::string wave = waves->File(way.wave);
        // A single choice is queued as its full path with an empty list of names. Several choices
        // are queued as their folder followed by the bare names, as the next test does.
        m_script.QueueFiles({wave, {}});
        // The script records requests across the loop's rounds, so the count is taken before the
        // action and has to grow by exactly one.
        const std::size_t asked = m_script.FileRequests().size();

        way.open(*this);

        ASSERT_EQ(m_script.FileRequests().size(), asked + 1);
        const platform::OpenFileRequest& request = m_script.FileRequests().back();
        EXPECT_EQ(request.filterName, QStringLiteral("*.wav"));
        EXPECT_EQ(request.filterPattern, QStringLiteral("*.wav"));
        EXPECT_EQ(request.mode, platform::SelectionMode::Multiple);
        // The fixed part of a set is 496 bytes and the path is stored twice: a wave path of 20
        // characters gives 496 + 40 = 536 bytes. A set that was not written would not have this
        // size either.
        EXPECT_EQ(fixtures::ReadFile(jobs::SetPathFor(wave)).size(), 496 + 2 * wave.size());
    }
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(Corvane, TwoSelectedWavesBecomeTwoSetsByteForByte) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // The wave files themselves need not exist: only their paths are used.
    m_script.QueueFiles({waves->Path().string(), {"Kick01.wav", "bassdrum_deep_long.wav"}});

    MenuItem(57601)->trigger();

    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(m_template, waves->File("Kick01.wav"), kKick01Name));
    EXPECT_EQ(fixtures::ReadFile(waves->File("bassdrum_deep_long.sts")),
              ExpectedSet(m_template, waves->File("bassdrum_deep_long.wav"), kBassdrumName));
    // Qt keeps override cursors on a stack for the whole application. A wait cursor set for the
    // conversion and not restored would stay over each window, so the stack must be empty once the
    // run is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Corvane, ViewListsWhatEachConversionDidAndTheStatusBarCountsTheSets) {
    Start();
    EXPECT_TRUE(ViewLines().isEmpty());
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // The expected sentence is built once, because the same words must appear as the view's line
    // and as the text of the box.
    const std::string refused =
        "The path " + waves->File("CWkick.wav") +
        " contains CW, which a .sts file cannot store. No set was made for it";
    // A good wave comes first and a refused one second, which shows that one failure does not take
    // back the set made before it and that the lines follow the order of the files.
    m_script.QueueFiles({waves->Path().string(), {"Kick01.wav", "CWkick.wav"}});
    MenuItem(57601)->trigger();

    EXPECT_EQ(ViewLines(), (QStringList{QString::fromStdString("Made " + waves->File("Kick01.sts")),
                                        QString::fromStdString(refused)}));
    EXPECT_EQ(StatusText(), QStringLiteral("1 set made, 1 failed"));
    // The failure still has its box, exactly as before: the first box of a run offers no choice.
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text.toStdString(), refused);
    EXPECT_FALSE(m_script.Messages()[0].offeredQuiet);

    // A second run adds its lines below, newest last.
    m_script.QueueFiles({waves->Path().string(), {"Kick01.wav", "Snare.wav"}});
    // Kick01.sts now exists from the first run, so its line begins with "Replaced" while Snare's
    // begins with "Made". File > Open replaces it without a question, unlike a drop.
    MenuItem(57601)->trigger();
    const QStringList lines = ViewLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2].toStdString(), "Replaced " + waves->File("Kick01.sts"));
    EXPECT_EQ(lines[3].toStdString(), "Made " + waves->File("Snare.sts"));
    // The status bar counts the latest run alone: two here, not the three of both runs together.
    // The view keeps the lines of both, 2 + 2 = 4.
    EXPECT_EQ(StatusText(), QStringLiteral("2 sets made"));
    EXPECT_EQ(m_script.Messages().size(), 1u);
}

TEST_F(Corvane, FromTheSecondBoxOfARunTheRestCanBeSilenced) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Four refused names stand around one good one. The files after CWb.wav show that silencing
    // the boxes does not stop the run: Good.wav is still made, and CWc.wav and CWd.wav still fail
    // and are still listed.
    const std::vector<std::string> names = {"CWa.wav", "CWb.wav", "Good.wav", "CWc.wav", "CWd.wav"};
    m_script.QueueFiles({waves->Path().string(), names});
    m_script.QueueQuietChoice();  // ticked in the first box that offers it
    MenuItem(57601)->trigger();

    // Boxes for a and b only; b's offered the choice and was told to be the last.
    ASSERT_EQ(m_script.Messages().size(), 2u);
    EXPECT_FALSE(m_script.Messages()[0].offeredQuiet);
    EXPECT_TRUE(m_script.Messages()[1].offeredQuiet);
    EXPECT_TRUE(
        m_script.Messages()[1].text.contains(QString::fromStdString(waves->File("CWb.wav"))));
    // The view lists every outcome, the silenced ones too.
    const QStringList lines = ViewLines();
    // One line for each of the five files, in their order: index 2 is Good.wav, while 3 and 4 are
    // the two failures that had no box.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[3].contains(QString::fromStdString(waves->File("CWc.wav"))));
    EXPECT_TRUE(lines[4].contains(QString::fromStdString(waves->File("CWd.wav"))));
    EXPECT_EQ(lines[2].toStdString(), "Made " + waves->File("Good.sts"));
    EXPECT_EQ(StatusText(), QStringLiteral("1 set made, 4 failed"));

    // The choice lasts for that run only; without it, every box shows.
    m_script.QueueFiles({waves->Path().string(), {"CWa.wav", "CWb.wav", "CWc.wav"}});
    MenuItem(57601)->trigger();
    // Two boxes from the first run and three from this one make five. Index 2 is therefore the
    // first box of the second run, which again offers no choice.
    ASSERT_EQ(m_script.Messages().size(), 5u);
    EXPECT_FALSE(m_script.Messages()[2].offeredQuiet);
    EXPECT_TRUE(m_script.Messages()[3].offeredQuiet);
    EXPECT_TRUE(m_script.Messages()[4].offeredQuiet);
}

// A conversion that runs long shows its progress, window-modal over the frame, from File > Open
// and from a drop alike. Cancel pressed after some waves stops it between two: the waves before
// have their sets (here replacing older ones), the older sets of the rest are kept byte for
// byte, the view ends with the job's word on how many were done, its box says it too, and the
// status bar counts the sets made.
TEST_F(Corvane, CancelStopsALongConversionBetweenTwoWaves) {
    constexpr int kWaves = 200;
    // The cancel comes well inside the run, so there are files on both sides of it: indexes 0 to
    // 79 must be converted and 80 to 199 must be left alone.
    constexpr int kCancelAt = 80;
    Start();
    Bytes older = m_template;
    // Gives the older sets a byte that the template does not have. Byte 20 lies outside the name
    // at 3 to 14, so no renaming touches it and an older set can be recognised.
    older[20] = 0x5A;

    using Run = std::function<void(const fixtures::TempDir&, const std::vector<std::string>&)>;
    // Both routes go through the same checks below, so a difference between File > Open and a drop
    // in progress, cancelling or reporting would show up in one of the two traces.
    const std::pair<const char*, Run> ways[] = {
        {"File > Open",
         [this](const fixtures::TempDir& dir, const std::vector<std::string>& names) {
             m_script.QueueFiles({dir.Path().string(), names});
             MenuItem(57601)->trigger();
         }},
        {"drop",
         [this](const fixtures::TempDir& dir, const std::vector<std::string>& names) {
             std::vector<std::string> files;
             for (const std::string& name : names) {
                 files.push_back(dir.File(name));
             }
             // Dropped waves replace the older sets only when told to.
             m_script.QueueDialog([](QDialog&) { return int(QMessageBox::Yes); });
             ASSERT_TRUE(ststest::DropFiles(*Frame().View(), files));
         }},
    };
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
        std::vector<std::string> names;
        for (int i = 0; i < kWaves; ++i) {
            // Pads the number to three digits, giving w000.wav to w199.wav. The paths are then
            // equally long and easy to compare; the first file left undone is w080.wav.
            names.push_back(
                QStringLiteral("w%1.wav").arg(i, 3, 10, QLatin1Char('0')).toStdString());
            // An older set is put in place for each wave, so the checks can tell a replaced set
            // from an untouched one. The wave files themselves are never created.
            ASSERT_TRUE(fixtures::WriteFile(jobs::SetPathFor(waves->File(names.back())), older));
        }
        // Both ways run in the same window, so the view and the recorded messages still hold what
        // the first way left. The checks below count from these starting points.
        const qsizetype lines = ViewLines().size();
        const std::size_t messages = m_script.Messages().size();
        ststest::ProgressWatch watch(0);  // shown from the first wave on
        // Asks for the cancel while the conversion runs inside run(). It has to be set beforehand,
        // because control does not come back here until the run has ended.
        watch.CancelAt(kCancelAt);

        run(*waves, names);

        // Everything after this depends on the cancel having landed at 80. If the dialog was never
        // shown or the press came elsewhere, stopping here is clearer than 200 wrong sets.
        ASSERT_EQ(watch.CancelledAt(), kCancelAt);
        ASSERT_EQ(watch.ShownDialogs().size(), 1u);
        const ststest::ProgressWatch::Shown& shown = watch.ShownDialogs()[0];
        EXPECT_EQ(shown.parent, &Frame());
        EXPECT_EQ(shown.modality, Qt::WindowModal);
        EXPECT_EQ(shown.title, kAppTitle);
        EXPECT_EQ(shown.maximum, kWaves);

        // Collects the mismatches and reports them as one failure with a count and the first path,
        // where a check inside the loop could print 200 of them.
        std::vector<std::string> wrong;
        for (int i = 0; i < kWaves; ++i) {
            const std::string wave = waves->File(names[i]);
            const std::string set = jobs::SetPathFor(wave);
            // The name codes come from the job's own function, applied to the set's path, so this
            // loop does not prove the codes themselves. The tests with kKick01Name and
            // kBassdrumName do that with fixed values.
            const jobs::SetName name = jobs::DeriveSetName(set);
            const Bytes expected =
                i < kCancelAt ? ExpectedSet(m_template, wave, Bytes(name.begin(), name.end()))
                              : older;
            if (fixtures::ReadFile(set) != expected) {
                wrong.push_back(set);
            }
        }
        // Google Test evaluates the streamed part only when the check fails, so wrong.front() is
        // not called on an empty vector.
        EXPECT_TRUE(wrong.empty())
            << wrong.size() << " sets neither as expected, first " << wrong.front();
        // The 200 older sets were the only files there. A half-written set under another name, or
        // a temporary file that the cancel left behind, would make the count larger.
        EXPECT_EQ(ststest::Listing(waves->Path()).size(), std::size_t{kWaves});  // nothing else

        const std::string said =
            "Cancelled after 80 of 200 wave files; 80 sets were made. No set "
            "was made for " +
            waves->File(names[kCancelAt]) + " or the ones after it";
        const QStringList view = ViewLines();
        // Eighty lines for the replaced sets and one for the cancel, 81 in all on top of what was
        // there. The 120 waves left undone get no lines of their own.
        ASSERT_EQ(view.size(), lines + kCancelAt + 1);
        EXPECT_EQ(view[lines].toStdString(), "Replaced " + jobs::SetPathFor(waves->File(names[0])));
        EXPECT_EQ(view.back().toStdString(), said);
        ASSERT_EQ(m_script.Messages().size(), messages + 1);
        EXPECT_EQ(m_script.Messages().back().text.toStdString(), said);
        EXPECT_FALSE(m_script.Messages().back().offeredQuiet);
        // The message must come up with the normal cursor, so the run has to give back its wait
        // cursor before it shows the box.
        EXPECT_FALSE(m_script.Messages().back().waitCursor);
        EXPECT_EQ(StatusText(), QStringLiteral("80 sets made, cancelled"));
        // The progress dialog is a child of the frame and has to be gone after the run; otherwise
        // each long conversion would leave one more behind.
        EXPECT_TRUE(Frame().findChildren<QProgressDialog*>().isEmpty());
        EXPECT_TRUE(Frame().isVisible());
    }
}

// A conversion done within the progress dialog's waiting time shows no dialog at all.
TEST_F(Corvane, AShortConversionShowsNoProgress) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Without an argument the watch leaves the dialog's usual waiting time in place, unlike the
    // cancel test, which sets it to 0. Three waves are expected to finish inside it.
    ststest::ProgressWatch watch;
    m_script.QueueFiles({waves->Path().string(), {"Kick01.wav", "Snare.wav", "Hat.wav"}});
    MenuItem(57601)->trigger();
    EXPECT_EQ(StatusText(), QStringLiteral("3 sets made"));
    EXPECT_TRUE(watch.ShownDialogs().empty());
}

TEST_F(Corvane, DroppedWavesAreConverted) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Dropped on the view, taken by the frame.
    EXPECT_TRUE(
        ststest::DropFiles(*Frame().View(), {waves->File("Kick01.wav"), waves->File("hat.WAV")}));
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(m_template, waves->File("Kick01.wav"), kKick01Name));
    EXPECT_TRUE(fs::exists(waves->File("hat.sts")));
    EXPECT_EQ(ViewLines().size(), 2);
    EXPECT_EQ(StatusText(), QStringLiteral("2 sets made"));
}

// Waves named on the command line, as a file manager's "Open with" names them, become sets once
// the window is up, as if chosen with File > Open; a file of another name is still the document.
TEST_F(Corvane, WavesOnTheCommandLineBecomeSets) {
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    fixtures::TempDir docs;
    const std::string doc = docs.File("session.cvn");
    ASSERT_TRUE(fixtures::WriteFile(doc, {}));

    // The document stands between the two waves, so the arguments must be sorted by their names
    // and not by position. Start() checks only that the window came up; the sets are made after
    // that.
    Start({Q(waves->File("Kick01.wav")), Q(doc), Q(waves->File("bassdrum_deep_long.WAV"))});
    QElapsedTimer waited;
    waited.start();
    // The conversion is started from the event loop, so events are processed until the status bar
    // leaves "Ready". The limit of five seconds lets a run that never begins fail in the checks
    // below instead of hanging.
    while (StatusText() == QStringLiteral("Ready") && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("session.cvn - Corvane"));
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(m_template, waves->File("Kick01.wav"), kKick01Name));
    EXPECT_EQ(fixtures::ReadFile(waves->File("bassdrum_deep_long.sts")),
              ExpectedSet(m_template, waves->File("bassdrum_deep_long.WAV"), kBassdrumName));
    EXPECT_EQ(StatusText(), QStringLiteral("2 sets made"));
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(Corvane, WavesFromOutsideReplaceASetOnlyWhenTheUserSaysSo) {
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Seven bytes that are no set at all. If they are still there after the answer No, nothing has
    // written to the file, not even with the same length.
    const Bytes work = {'m', 'y', ' ', 'w', 'o', 'r', 'k'};
    ASSERT_TRUE(fixtures::WriteFile(waves->File("Kick01.sts"), work));
    Start();
    QString asked;
    const auto answer = [&asked](QMessageBox::StandardButton button) {
        // The inner lambda runs later, inside the dialog, so it copies `button` but keeps a
        // reference to `asked`, which must therefore live until the last queued dialog has run.
        return [button, &asked](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            // A dialog of another kind leaves an empty text, which makes the check on the asked
            // words fail.
            asked = box != nullptr ? box->text() : QString();
            return int(button);
        };
    };

    // No: the set there stays, the wave without one is made.
    m_script.QueueDialog(answer(QMessageBox::No));
    ASSERT_TRUE(ststest::DropFiles(
        *Frame().View(), {waves->File("Kick01.wav"), waves->File("bassdrum_deep_long.WAV")}));
    EXPECT_TRUE(asked.contains(Q(waves->File("Kick01.sts")))) << asked.toStdString();
    // The question names the sets that would be lost, and bassdrum has none yet, so it must not be
    // mentioned.
    EXPECT_FALSE(asked.contains(QStringLiteral("bassdrum"))) << asked.toStdString();
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")), work);
    EXPECT_EQ(fixtures::ReadFile(waves->File("bassdrum_deep_long.sts")),
              ExpectedSet(m_template, waves->File("bassdrum_deep_long.WAV"), kBassdrumName));

    // Yes: it is replaced.
    asked.clear();
    ASSERT_TRUE(fs::remove(waves->File("bassdrum_deep_long.sts")));
    m_script.QueueDialog(answer(QMessageBox::Yes));
    ASSERT_TRUE(ststest::DropFiles(*Frame().View(), {waves->File("Kick01.wav")}));
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(m_template, waves->File("Kick01.wav"), kKick01Name));
}

TEST(CorvaneStartFiles, WavesByTheirNameMadeAbsoluteTheRestDocuments) {
    fixtures::TempDir dir;
    // Declared after `dir`, so the old directory is back before the folder is removed.
    CurrentDir here(dir.Path());
    // The list covers the edges: a relative name, which is completed with the current directory;
    // absolute ones, which stay as they are; an upper-case ending; "c.wave", whose ending only
    // begins like .wav; and "wav", which has no dot and so counts as a document. Order is kept
    // within each of the two lists.
    const corvane::StartFiles files =
        corvane::SplitStartFiles({"a.wav", "/x/B.WAV", "doc.cvn", "c.wave", "/y/d.wav", "wav"});
    EXPECT_EQ(files.waves,
              (QStringList{QString::fromStdString(dir.File("a.wav")), "/x/B.WAV", "/y/d.wav"}));
    EXPECT_EQ(files.documents, (QStringList{"doc.cvn", "c.wave", "wav"}));
}

TEST_F(Corvane, ChosenTemplateIsUsedAndRemembered) {
    Start();
    fixtures::TempDir elsewhere;
    Bytes other = m_template;
    // Byte 20 is below offset 386 and outside the name, so ExpectedSet() copies it into the
    // result. The finished set thus tells which of the two templates it was made from.
    other[20] = 0x5A;
    const std::string chosen = elsewhere.File(jobs::kTemplateName);
    ASSERT_TRUE(fixtures::WriteFile(chosen, other));
    ASSERT_TRUE(fixtures::WriteFile(elsewhere.File("other.sts"), other));
    const std::string folder = elsewhere.File("sub/" + std::string(jobs::kTemplateName));
    // Makes a folder that has the template's exact name. It passes the check of the name and fails
    // only on opening, so the second refusal tests a different step from the first.
    fs::create_directories(folder);

    // Refused, with the template left as it was.
    const struct Refusal {
        std::string path;
        std::string text;
        std::string details;
    } refusals[] = {
        {elsewhere.File("other.sts"),
         "The template must be named xxxxxxxxxxxy.sts, so " + elsewhere.File("other.sts") +
             " cannot be used. The template was not changed",
         ""},
        {folder, "Could not open the template file " + folder + ". The template was not changed",
         "it is a folder, not a file"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.path);
        m_script.QueueFiles({refusal.path, {}});
        MenuItem(corvane::kIdFileTemplate)->trigger();
        ASSERT_FALSE(m_script.Messages().empty());
        EXPECT_EQ(m_script.Messages().back().text.toStdString(), refusal.text);
        EXPECT_EQ(m_script.Messages().back().details.toStdString(), refusal.details);
        // The folder must still be the start-up one after each refusal; a choice has to be checked
        // in full before it takes the place of the template in use.
        EXPECT_EQ(Frame().TemplateFolder(), m_startup.Path().string());
    }

    m_script.QueueFiles({chosen, {}});
    MenuItem(corvane::kIdFileTemplate)->trigger();
    const platform::OpenFileRequest& request = m_script.FileRequests().back();
    EXPECT_EQ(request.filterName, QStringLiteral("Templates"));
    EXPECT_EQ(request.filterPattern, QStringLiteral("xxxxxxxxxxxy.sts"));
    EXPECT_EQ(request.mode, platform::SelectionMode::Single);
    EXPECT_EQ(ViewLines().back().toStdString(), "New sets are copied from the template " + chosen);
    // Read through a newly made settings object, so the value must have reached the store and not
    // just the frame's memory.
    EXPECT_EQ(corvane::CorvaneSettings(kAppTitle).TemplatePath().toStdString(), chosen);

    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    m_script.QueueFiles({waves->File("Kick01.wav"), {}});
    MenuItem(57601)->trigger();
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(other, waves->File("Kick01.wav"), kKick01Name));
    // The two boxes are those of the two refusals. Neither the accepted choice nor the conversion
    // adds another.
    EXPECT_EQ(m_script.Messages().size(), 2u);

    // A later start takes the remembered one, though its start-up directory holds a template.
    CurrentDir startup(m_startup.Path());
    CCorvaneApp later;
    ASSERT_TRUE(later.InitInstance({}));
    EXPECT_EQ(later.MainFrame()->TemplateFolder(), elsewhere.Path().string());
    // and says so, for it is not the one beside where it was started.
    EXPECT_EQ(later.MainFrame()->View()->Lines(),
              QStringList{QString::fromStdString("New sets are copied from the template " +
                                                 elsewhere.File(jobs::kTemplateName))});
}

// With no template where Corvane looks, it offers the example template before converting: a no
// leaves everything as it was, a yes makes the sets from it and remembers it.
TEST_F(Corvane, WithoutATemplateTheExampleTemplateIsOffered) {
    Start();
    // Removed after Start(), so the program began normally and the loss is first noticed by the
    // conversion.
    ASSERT_TRUE(fs::remove(TemplateFile()));
    fixtures::TempDir shipped;
    Bytes example = m_template;
    // A value of its own at byte 20, so a set made from the example differs from one made with the
    // fixture's template.
    example[20] = 0x33;
    const std::string exampleFile = shipped.File(jobs::kTemplateName);
    ASSERT_TRUE(fixtures::WriteFile(exampleFile, example));
    Frame().SetExampleTemplate(Q(exampleFile));
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    const auto answer = [](QMessageBox::StandardButton button, QString& asked) {
        return [button, &asked](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            asked = box != nullptr ? box->text() : QString();
            return int(button);
        };
    };

    QString asked;
    // Answers to dialogs and choices of files are queued separately, so the order of these two
    // lines does not decide which is used first.
    m_script.QueueDialog(answer(QMessageBox::No, asked));
    m_script.QueueFiles({waves->File("a.wav"), {}});
    MenuItem(57601)->trigger();
    // The question has to name both files: the template that was looked for and the example
    // offered in its place.
    EXPECT_TRUE(asked.contains(Q(TemplateFile()))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(Q(exampleFile))) << asked.toStdString();
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text.toStdString(),
              "Could not open the template file " + TemplateFile() + ". Operation aborted");
    // Saying No must not store the example's path, or the next run would use it without asking.
    EXPECT_TRUE(corvane::CorvaneSettings(kAppTitle).TemplatePath().isEmpty());

    asked.clear();
    m_script.QueueDialog(answer(QMessageBox::Yes, asked));
    // The second attempt is a drop, which shows that the offer belongs to converting and not to
    // File > Open. Kick01.sts does not exist yet, so the offer is the only question to answer.
    ASSERT_TRUE(ststest::DropFiles(*Frame().View(), {waves->File("Kick01.wav")}));
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(fixtures::ReadFile(waves->File("Kick01.sts")),
              ExpectedSet(example, waves->File("Kick01.wav"), kKick01Name));
    EXPECT_EQ(corvane::CorvaneSettings(kAppTitle).TemplatePath().toStdString(), exampleFile);
    EXPECT_EQ(m_script.Messages().size(), 1u);

    // Asked no more: the example is the template now.
    const std::size_t dialogs = m_script.DialogsRun().size();
    m_script.QueueFiles({waves->File("b.wav"), {}});
    MenuItem(57601)->trigger();
    EXPECT_TRUE(fs::exists(waves->File("b.sts")));
    EXPECT_EQ(m_script.DialogsRun().size(), dialogs);
}

// A drag of anything but waves is refused where it moves, with the reason beside it until it
// leaves, and a drop of it makes nothing.
TEST_F(Corvane, ARefusedDragSaysWhyUntilItLeaves) {
    Start();
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // The second case mixes a wave with a text file: one wrong file is enough to refuse the whole
    // drag, so no set is made from a.wav either.
    const std::pair<std::vector<std::string>, const char*> drags[] = {
        {{waves->File("a.sts")},
         "Corvane makes new sets from wave files and does not open sets: drop .wav files here"},
        {{waves->File("a.wav"), waves->File("notes.txt")},
         "Only wave files (.wav) can be dropped here: Corvane makes a new set from each"},
    };
    for (const auto& [files, why] : drags) {
        SCOPED_TRACE(why);
        // The mime data is created before the events and outlives them, since the drag events hold
        // just a pointer to it.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files) {
            urls.push_back(QUrl::fromLocalFile(Q(file)));
        }
        data.setUrls(urls);
        const QPoint middle = Frame().View()->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame().View(), &enter);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(why));
        QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Frame().View(), &move);
        EXPECT_FALSE(move.isAccepted());

        QDragLeaveEvent leave;
        // The leave goes to the frame, while enter and move went to the view, because the frame is
        // what handles the drags.
        QApplication::sendEvent(&Frame(), &leave);
        QElapsedTimer waited;
        waited.start();
        // The tooltip may disappear a moment after the leave, driven by a timer, so events are
        // processed until it is hidden or five seconds have passed.
        while (QToolTip::isVisible() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_FALSE(QToolTip::isVisible());

        ststest::DropFiles(*Frame().View(), files);
    }
    // The wave paths were never created as files either, so a single entry in the folder would
    // mean that a refused drop had written something.
    EXPECT_TRUE(ststest::Listing(waves->Path()).empty());
    EXPECT_TRUE(ViewLines().isEmpty());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(Corvane, StartupDirectoryStaysWhenTheCurrentDirectoryChanges) {
    Start();
    // Another template where the current directory goes next: it must not be used.
    fixtures::TempDir elsewhere;
    Bytes other = m_template;
    other[20] = 0x5A;
    ASSERT_TRUE(fixtures::WriteFile(elsewhere.File(jobs::kTemplateName), other));
    // From here a lookup relative to the current directory would find the other template, with
    // 0x5A at byte 20, and the sets would not match m_template.
    CurrentDir moved(elsewhere.Path());

    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // The two spellings must give the same name codes. Each set is checked straight after its own
    // run.
    for (const char* name : {"Kick01", "kick01"}) {  // a second Open in the same run
        SCOPED_TRACE(name);
        m_script.QueueFiles({waves->File(std::string(name) + ".wav"), {}});
        MenuItem(57601)->trigger();
        EXPECT_EQ(fixtures::ReadFile(waves->File(std::string(name) + ".sts")),
                  ExpectedSet(m_template, waves->File(std::string(name) + ".wav"), kKick01Name));
    }
    EXPECT_EQ(Frame().StartupDir(), m_startup.Path().string());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(Corvane, MissingTemplateIsReportedAndTheWindowStaysOpen) {
    Start();
    ASSERT_TRUE(fs::remove(TemplateFile()));
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    // Two waves but a single box expected: the template is opened before the files are gone
    // through, so its absence ends the run as a whole.
    m_script.QueueFiles({waves->Path().string(), {"a.wav", "b.wav"}});

    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);

    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].title, kAppTitle);
    EXPECT_EQ(m_script.Messages()[0].text.toStdString(),
              "Could not open the template file " + TemplateFile() + ". Operation aborted");
    EXPECT_FALSE(m_script.Messages()[0].waitCursor);
    EXPECT_TRUE(fs::is_empty(waves->Path()));
    EXPECT_TRUE(Frame().isVisible());

    // With the template back, the same window converts.
    ASSERT_TRUE(fixtures::WriteFile(TemplateFile(), m_template));
    // No restart and no new choice of template is needed, so the template has to be looked up
    // again for each run and its absence must not be remembered.
    m_script.QueueFiles({waves->Path().string(), {"a.wav", "b.wav"}});
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_script.Messages().size(), 1u);
    EXPECT_TRUE(fs::exists(waves->File("a.sts")));
    EXPECT_TRUE(fs::exists(waves->File("b.sts")));
}

TEST_F(Corvane, TemplateMissingAtStartIsToldInTheViewAndTheStatusBar) {
    // Removed before Start(), so the start itself has to notice it. The test before removes it
    // afterwards and sees the message at conversion time.
    ASSERT_TRUE(fs::remove(TemplateFile()));
    Start();
    EXPECT_EQ(
        ViewLines(),
        (QStringList{QString::fromStdString("Could not open the template file " + TemplateFile() +
                                            ": no set can be made until it is there (" +
                                            std::strerror(ENOENT) + ")"),
                     QStringLiteral("File > Choose Template... chooses another one")}));
    EXPECT_EQ(StatusText(), QStringLiteral("Template file missing"));
    EXPECT_TRUE(m_script.Messages().empty());  // no box before the user asks for anything

    // Open still says so in its box, and the run is counted.
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    m_script.QueueFiles({waves->File("a.wav"), {}});
    MenuItem(57601)->trigger();
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text.toStdString(),
              "Could not open the template file " + TemplateFile() + ". Operation aborted");
    // Two lines from the start and one from the failed run. The lone wave counts as failed,
    // although the template was the cause.
    EXPECT_EQ(ViewLines().size(), 3);
    EXPECT_EQ(StatusText(), QStringLiteral("0 sets made, 1 failed"));
}

TEST_F(Corvane, CancelledOpenConvertsNothing) {
    Start();
    m_script.QueueCancel();
    MenuItem(57601)->trigger();
    EXPECT_EQ(m_script.FileRequests().size(), 1u);
    EXPECT_TRUE(m_script.Messages().empty());
    // Counts the entries of the start-up folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_startup.Path()), fs::directory_iterator()),
              1);  // the template alone
}

TEST(CorvaneStartup, UnreadableWorkingDirectoryIsReportedOnOpen) {
    platform::ScriptedModals script;
    CCorvaneApp app;
    {
        fixtures::TempDir gone;
        const fs::path previous = fs::current_path();
        fs::current_path(gone.Path());
        fs::remove(gone.Path());
        // The result is stored and checked after the old directory is back. An ASSERT at this
        // point could return early and leave the tests that follow in a directory that no longer
        // exists.
        const bool started = app.InitInstance({});
        fs::current_path(previous);
        ASSERT_TRUE(started);
    }
    // An empty start-up directory stands for one that could not be read. The program starts all
    // the same and says so in the view's first line.
    EXPECT_EQ(app.MainFrame()->StartupDir(), "");
    const QString text = QStringLiteral(
        "The directory Corvane was started in could not be read, so the "
        "template file xxxxxxxxxxxy.sts cannot be found. Operation aborted");
    EXPECT_EQ(app.MainFrame()->View()->Lines().value(0), text);
    app.MainFrame()->OnCommand(57601);
    // The command stops before the dialog for choosing files: without a directory for the
    // template, a choice could not lead to a set.
    EXPECT_TRUE(script.FileRequests().empty());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              QStringLiteral("The directory Corvane was started in could not be read, so the "
                             "template file xxxxxxxxxxxy.sts cannot be found. Operation aborted"));
}

TEST_F(Corvane, ViewItemsHideAndShowTheirBarWithTheCheckMark) {
    Start();
    // The menu commands paired with the bars they control. Both bars stay in the list during each
    // round, so the inner loop can check that hiding one leaves the other visible.
    const std::pair<int, QWidget*> items[] = {{59392, Frame().ToolBar()},
                                              {59393, Frame().StatusBar()}};
    for (const auto& [command, bar] : items) {
        SCOPED_TRACE(command);
        QAction* item = MenuItem(command);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(bar->isVisible());

        item->trigger();
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(item->isChecked());
        for (const auto& [otherCommand, otherBar] : items) {
            EXPECT_EQ(otherBar->isVisible(), otherBar != bar) << otherCommand;
        }

        item->trigger();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    // A bar hidden another way gets its check mark right when the View popup opens.
    Frame().ToolBar()->hide();
    QMenu* view = qobject_cast<QMenu*>(MenuItem(59392)->parent());
    ASSERT_NE(view, nullptr);
    // Sends the signal Qt emits just before showing a popup, which brings the check marks up to
    // date without opening a menu that would have to be closed again.
    emit view->aboutToShow();
    EXPECT_FALSE(MenuItem(59392)->isChecked());
}

TEST_F(Corvane, MenuToolbarAndStatusBarFollowTheirTables) {
    Start();
    EXPECT_EQ(QCoreApplication::applicationName(), kAppTitle);
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(STSKIT_VERSION));

    // Menu 128: each popup's items, "-" for a separator.
    const std::vector<std::pair<QString, QStringList>> menu = {
        {"&File", {"&Open...\tCtrl+O", "Choose &Template...", "-", "-", "E&xit"}},
        {"&View", {"&Toolbar", "&Status Bar"}},
        {"&Help", {"&About Corvane..."}},
    };
    const QList<QAction*> popups = Frame().menuBar()->actions();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(menu.size()));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const QAction* popup = popups[static_cast<qsizetype>(i)];
        EXPECT_EQ(popup->text(), menu[i].first);
        QStringList items;
        for (QAction* item : popup->menu()->actions()) {
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        EXPECT_EQ(items, menu[i].second);
        // File has two separators in a row. With collapsing on, Qt would draw them as one.
        EXPECT_FALSE(popup->menu()->separatorsCollapsible());
    }
    EXPECT_EQ(MenuItem(57601)->statusTip(),
              QStringLiteral("Make a sample set from each chosen wave file"));
    EXPECT_EQ(MenuItem(57665)->statusTip(),
              QStringLiteral("Quit the application; prompts to save documents"));
    EXPECT_EQ(MenuItem(59393)->statusTip(), QStringLiteral("Show or hide the status bar"));

    // Toolbar 128: Open, a separator, About, with their pictures, tooltips and prompts.
    const QList<QAction*> buttons = Frame().ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[1]->isSeparator());
    const struct Button {
        QAction* action;
        const char* id;
        const char* tip;
        const char* prompt;
    } expected[] = {
        {buttons[0], "57601", "Make sample sets", "Make a sample set from each chosen wave file"},
        {buttons[2], "57664", "About", "Display program information, version number and copyright"},
    };
    for (const Button& b : expected) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(b.action->objectName(), QString::fromUtf8(b.id));
        EXPECT_EQ(b.action->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(b.action->statusTip(), QString::fromUtf8(b.prompt));
        // QIcon::pixmap() may return a smaller picture than was asked for, so equality shows that
        // a picture of 16 by 15 really exists.
        EXPECT_EQ(b.action->icon().pixmap(QSize(16, 15)).size(), QSize(16, 15));
    }
    // Two different pictures, so the buttons do not both show the same one.
    EXPECT_NE(buttons[0]->icon().pixmap(QSize(16, 15)).toImage(),
              buttons[2]->icon().pixmap(QSize(16, 15)).toImage());
    EXPECT_EQ(Frame().ToolBar()->iconSize(), QSize(16, 15));

    // The status bar: "Ready", then CAP, NUM and SCRL, unlit.
    const QLabel* message = Frame().StatusBar()->findChild<QLabel*>(QStringLiteral("0"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(message->isVisible());
    for (const auto& [id, text] :
         {std::pair{"59137", "CAP"}, {"59138", "NUM"}, {"59139", "SCRL"}}) {
        const QLabel* pane = Frame().StatusBar()->findChild<QLabel*>(QString::fromUtf8(id));
        ASSERT_NE(pane, nullptr) << id;
        EXPECT_EQ(pane->text(), QString::fromUtf8(text));
        // The indicator texts are there from the start, and a disabled label is how an indicator
        // shows that its key is off.
        EXPECT_FALSE(pane->isEnabled());
    }

    // A command's prompt covers "Ready" while it is pointed at, and "Ready" comes back after.
    QStatusTipEvent tip(MenuItem(57601)->statusTip());
    QApplication::sendEvent(&Frame(), &tip);
    EXPECT_EQ(Frame().StatusBar()->currentMessage(),
              QStringLiteral("Make a sample set from each chosen wave file"));
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&Frame(), &none);
    // A temporary message hides the ordinary panes of a QStatusBar, so the label being visible
    // again shows that the prompt was cleared.
    EXPECT_TRUE(message->isVisible());

    // The keys of commands without a handler do nothing.
    const QKeyCombination idle[] = {Qt::CTRL | Qt::Key_Z,        Qt::ALT | Qt::Key_Backspace,
                                    Qt::CTRL | Qt::Key_X,        Qt::SHIFT | Qt::Key_Delete,
                                    Qt::CTRL | Qt::Key_C,        Qt::CTRL | Qt::Key_Insert,
                                    Qt::CTRL | Qt::Key_V,        Qt::SHIFT | Qt::Key_Insert,
                                    QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6};
    for (const QKeyCombination keys : idle) {
        QTest::keyClick(&Frame(), keys.key(), keys.keyboardModifiers());
    }
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_TRUE(m_script.DialogsRun().empty());
    EXPECT_TRUE(Frame().isVisible());

    // File > Exit closes the frame.
    MenuItem(57665)->trigger();
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(Corvane, AboutShowsDialog100) {
    Start();
    std::vector<QString> texts;
    std::vector<QRect> textPlaces;
    std::vector<QRect> icons;
    QRect ok;
    QSize size;
    // Only a starting value. The real units are taken from the dialog while it is open, because
    // they depend on its font.
    platform::DialogUnits units(0, 0);
    // Runs while the dialog is open, inside the trigger() below. Everything is copied into outer
    // variables, because the dialog and its labels cannot be relied on once it has returned.
    m_script.QueueDialog([&](QDialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("-1"))) {
            // The texts and the icon share the object name "-1", so a label counts as a text when
            // it has no pixmap.
            if (label->pixmap().isNull()) {
                texts.push_back(label->text());
                textPlaces.push_back(label->geometry());
            } else {
                icons.push_back(label->geometry());
            }
        }
        const auto* button = dialog.findChild<QPushButton*>(QStringLiteral("1"));
        ok = button != nullptr ? button->geometry() : QRect();
        size = dialog.size();
        if (const auto* table = qobject_cast<platform::TableDialog*>(&dialog)) {
            units = table->Units();
        }
        return int(QDialog::Accepted);
    });

    MenuItem(57664)->trigger();

    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>{"About Corvane"}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], QStringLiteral("Corvane Version 1.0b"));
    EXPECT_EQ(texts[1], QStringLiteral("Free software, release " STSKIT_VERSION
                                       "\nLicense: GPL-3.0-or-later"));
    // Sizes are compared in dialog units turned into pixels, so the check holds for whatever font
    // the machine uses.
    EXPECT_EQ(size, QSize(units.ToPixelsX(172), units.ToPixelsY(46)));
    // In units the button covers 135 to 167 across and 5 to 19 down, which is inside the box of
    // 172 by 46.
    EXPECT_EQ(ok, units.ToPixels(135, 5, 32, 14));
    // The icon shows inside the box, clear of the texts and of OK.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(icons[0]));
    EXPECT_FALSE(icons[0].intersects(ok));
    for (const QRect& text : textPlaces) {
        EXPECT_FALSE(icons[0].intersects(text));
    }

    // The toolbar's About runs it too, and so does F1, which the menu item shows.
    QTest::mouseClick(Frame().ToolBar()->widgetForAction(Button(57664)), Qt::LeftButton);
    EXPECT_EQ(m_script.DialogsRun().size(), 2u);
    EXPECT_EQ(MenuItem(57664)->shortcut(), QKeySequence(Qt::Key_F1));
    QTest::keyClick(&Frame(), Qt::Key_F1);
    // Three runs in all: the menu item, the toolbar button and F1.
    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>(3, QStringLiteral("About Corvane"))));
}

TEST_F(Corvane, CaptionNamesTheDocumentAndNewStartsItAfresh) {
    fixtures::TempDir docs;
    const std::string named = docs.File("session.cvn");
    const Bytes content = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(fixtures::WriteFile(named, content));

    Start({QString::fromStdString(named)});

    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("session.cvn - Corvane"));
    EXPECT_EQ(m_app.Document()->PathName(), QString::fromStdString(named));
    // The file must keep its four bytes on opening, and again after New. New detaches the document
    // from its path and must not empty the file it came from.
    EXPECT_EQ(fixtures::ReadFile(named), content);
    EXPECT_EQ(m_app.RecentFileList()->Entries(), QStringList{QString::fromStdString(named)});

    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - Corvane"));
    EXPECT_TRUE(m_app.Document()->PathName().isEmpty());
    EXPECT_EQ(fixtures::ReadFile(named), content);
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST(CorvaneStartup, UntitledCaptionAndAFileThatCannotBeOpened) {
    fixtures::TempDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings.Path().string()));
    {
        platform::ScriptedModals script;
        CCorvaneApp app;
        ASSERT_TRUE(app.InitInstance({}));
        EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Untitled - Corvane"));
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_TRUE(script.Messages().empty());
    }
    // The fixed text first, exactly, and the system's reason under it.
    fixtures::TempDir dir;
    const std::string unreadable = dir.File("unreadable.cvn");
    ASSERT_TRUE(fixtures::WriteFile(unreadable, {'x'}));
    // With no permissions an ordinary user gets EACCES on opening, while root can read the file
    // regardless. The probe finds out which of the two is running the test.
    fs::permissions(unreadable, fs::perms::none);
    std::FILE* probe = std::fopen(unreadable.c_str(), "rb");
    const bool root = probe != nullptr;  // who reads it all the same
    if (probe != nullptr) {
        std::fclose(probe);
    }
    const std::pair<std::string, std::string> cases[] = {
        {dir.File("missing.cvn"), std::strerror(ENOENT)},
        {dir.Path().string(), "it is a folder, not a file"},
        {unreadable, root ? "" : std::strerror(EACCES)},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        if (reason.empty()) {
            continue;
        }
        platform::ScriptedModals script;
        CCorvaneApp app;
        EXPECT_FALSE(app.InitInstance({QString::fromStdString(path)}));
        // A document that cannot be opened ends the start: InitInstance() returns false, no frame
        // exists and there is one box.
        EXPECT_EQ(app.MainFrame(), nullptr);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].title, kAppTitle);
        EXPECT_EQ(script.Messages()[0].text.toStdString(), "Could not open the document " + path);
        EXPECT_EQ(script.Messages()[0].details.toStdString(), reason);
        // A path that failed to open must not be offered again as a recent file.
        EXPECT_TRUE(app.RecentFileList()->Entries().isEmpty());
    }
}

TEST_F(Corvane, SaveAsksForANameAndWritesAnEmptyFile) {
    Start();
    fixtures::TempDir docs;
    const std::string target = docs.File("saved.cvn");
    // The target starts with three bytes, so the cancelled save can be seen to leave them and the
    // successful one to empty the file.
    ASSERT_TRUE(fixtures::WriteFile(target, {'o', 'l', 'd'}));
    const auto answer = [](const std::string& path) {
        // The path is copied into the returned function, which runs later, when the dialog opens.
        return [path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            // Accepts nothing but a file dialog in save mode. A different dialog is rejected, so a
            // wrong one leads to no file instead of a misleading success.
            if (files == nullptr || files->acceptMode() != QFileDialog::AcceptSave) {
                return int(QDialog::Rejected);
            }
            files->selectFile(QString::fromStdString(path));
            return int(QDialog::Accepted);
        };
    };

    // Cancelled: nothing written.
    m_script.QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fixtures::ReadFile(target), (Bytes{'o', 'l', 'd'}));

    // A folder where no file can be made, not even by root: the message, and the document keeps
    // its title.
    const std::string nowhere = "/proc/corvane-test.cvn";
    m_script.QueueDialog(answer(nowhere));
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text.toStdString(), "Could not save the document " + nowhere);
    EXPECT_FALSE(m_script.Messages()[0].details.isEmpty());  // the system's reason
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - Corvane"));

    m_script.QueueDialog(answer(target));
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    // Each attempt asks again, because after the cancelled and the failed one the document still
    // has no name.
    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>(3, QStringLiteral("Save As"))));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("saved.cvn - Corvane"));
    EXPECT_EQ(m_app.RecentFileList()->Entries(), QStringList{QString::fromStdString(target)});
    // Still the one message of the failed save; the successful one is silent.
    EXPECT_EQ(m_script.Messages().size(), 1u);
}

TEST(CorvaneRecentFiles, KeepsFourEntriesLatestFirstInTheProgramsSettings) {
    fixtures::TempDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings.Path().string()));
    {
        corvane::RecentFiles recent(kAppTitle);
        // After /e the list is e, d, c, b, with /a pushed out as the fifth. Adding /c again moves
        // it to the front instead of listing it twice: c, e, d, b.
        for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) {
            recent.Add(QString::fromUtf8(path));
        }
        EXPECT_EQ(recent.Entries(), (QStringList{"/c", "/e", "/d", "/b"}));
    }
    // A second object reads the list back from the settings, after the first has been destroyed.
    EXPECT_EQ(corvane::RecentFiles(kAppTitle).Entries(), (QStringList{"/c", "/e", "/d", "/b"}));
    // Opens the store by its organisation and application names, so the keys are checked as they
    // are written. Changing either name or the key layout would lose the lists users already have.
    QSettings stored(QStringLiteral("Local AppWizard-Generated Applications"), kAppTitle);
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File1")).toString(),
              QStringLiteral("/c"));
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File4")).toString(),
              QStringLiteral("/b"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Recent File List/File5")));
}

// Corvane in German: the program's translation installed for each test, English again after.
class CorvaneInGerman : public Corvane {
public:
    // The base runs first to prepare the settings and the template. The translation goes in before
    // the test calls Start(), so the frame is built with German texts from the beginning.
    void SetUp() override {
        Corvane::SetUp();
        ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("corvane"),
                                                  QLocale(QLocale::German), {kTranslations}));
    }
    // Translations belong to the whole process. Without going back to English, later tests that
    // compare English texts would fail depending on the order they run in.
    void TearDown() override {
        platform::InstallTranslations(QStringLiteral("corvane"), QLocale(QLocale::English),
                                      {kTranslations});
    }

    static inline const QString kTranslations = QStringLiteral(STSKIT_TRANSLATIONS_DIR);
};

// Every text the frame shows, by where it shows: the menus and their items with their prompts,
// the toolbar's tips and prompts, the status bar's panes and the caption.
std::map<std::string, QString> FrameTexts(CMainFrame& frame) {
    std::map<std::string, QString> texts;
    int menu = 0;
    for (QAction* popup : frame.menuBar()->actions()) {
        const std::string name = "menu " + std::to_string(menu++);
        texts[name] = popup->text();
        for (QAction* item : popup->menu()->actions()) {
            if (!item->isSeparator()) {
                texts[name + " item " + item->objectName().toStdString()] = item->text();
                texts[name + " prompt " + item->objectName().toStdString()] = item->statusTip();
            }
        }
    }
    for (QAction* button : frame.ToolBar()->actions()) {
        if (!button->isSeparator()) {
            texts["tip " + button->objectName().toStdString()] = button->toolTip();
            texts["button prompt " + button->objectName().toStdString()] = button->statusTip();
        }
    }
    for (const QLabel* pane : frame.StatusBar()->findChildren<QLabel*>()) {
        texts["pane " + pane->objectName().toStdString()] = pane->text();
    }
    texts["caption"] = frame.windowTitle();
    return texts;
}

// The letters marked with & in each text, lower-cased.
std::vector<QChar> Accelerators(const QStringList& texts) {
    std::vector<QChar> keys;
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) {
            keys.push_back(text[at + 1].toLower());
        }
    }
    return keys;
}

// Takes a copy, because it sorts. Sorting puts equal letters side by side: f, o, f becomes f, f,
// o, and the pair is found. An empty list counts as unique.
bool Unique(std::vector<QChar> keys) {
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

TEST_F(CorvaneInGerman, FrameShowsEveryTextInGermanWithUniqueAccelerators) {
    Start();
    // Copied before the language is switched, so the German texts stay available for comparison.
    const std::map<std::string, QString> german = FrameTexts(Frame());

    // The same frame in English, for what each text was.
    platform::InstallTranslations(QStringLiteral("corvane"), QLocale(QLocale::English));
    CCorvaneDoc document(QStringLiteral("Untitled"));
    const CurrentDir startup(m_startup.Path());
    // A second frame built after the switch, with its own document, so its texts are English from
    // the start while the first frame goes on existing.
    CMainFrame english(document, QStringLiteral("Corvane"), {});
    const std::map<std::string, QString> original = FrameTexts(english);

    // The same in both languages: the Num Lock indicator.
    const QStringList same = {QStringLiteral("NUM")};
    // Equal sizes together with the lookup of each key below mean that both frames have exactly
    // the same places with texts.
    ASSERT_EQ(german.size(), original.size());
    for (const auto& [where, text] : german) {
        SCOPED_TRACE(where);
        ASSERT_EQ(original.count(where), 1u);
        EXPECT_FALSE(text.isEmpty());
        // A text that is identical in both languages counts as untranslated unless it is listed in
        // `same`. A new text that rightly reads the same has to be added there.
        if (!same.contains(text)) {
            EXPECT_NE(text, original.at(where)) << text.toStdString();
        }
    }
    EXPECT_EQ(german.at("caption"), QStringLiteral("Unbenannt - Corvane"));
    EXPECT_EQ(german.at("menu 0 item 57601"), QStringLiteral("Ö&ffnen...\tStrg+O"));
    EXPECT_EQ(german.at("tip 57601"), QStringLiteral("Sample-Sets machen"));
    EXPECT_EQ(german.at("pane 0"), QStringLiteral("Bereit"));

    // Alt and a letter reach one popup of the bar, and one item of each popup.
    QStringList popups;
    for (QAction* popup : Frame().menuBar()->actions()) {
        popups.push_back(popup->text());
        QStringList items;
        for (QAction* item : popup->menu()->actions()) {
            // Separators have an empty text and therefore add no letter.
            items.push_back(item->text());
        }
        EXPECT_TRUE(Unique(Accelerators(items))) << items.join(u'|').toStdString();
    }
    EXPECT_TRUE(Unique(Accelerators(popups))) << popups.join(u'|').toStdString();
}

// The About box in German at the desktop's font and at a 12-point one: every text translated
// (the version line reads the same in both), none cut and none shrunk out of proportion.
TEST_F(CorvaneInGerman, AboutBoxIsInGermanAndEveryTextFits) {
    Start();
    // Kept so that it can be put back at the end; the application font is shared by the whole
    // process.
    const QFont desktop = QApplication::font();
    QFont twelve = desktop;
    twelve.setPointSize(12);
    for (const QFont& font : {desktop, twelve}) {
        SCOPED_TRACE(font.pointSizeF());
        // Set before the dialog is created, since its size and the places of its texts are worked
        // out from the font.
        QApplication::setFont(font);
        QStringList texts;
        QString button;
        m_script.QueueDialog([&](QDialog& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("-1"))) {
                if (label->pixmap().isNull()) {
                    texts.push_back(label->text());
                    // Measured with the label's own font and the space inside its margins, as
                    // these decide whether a text is cut when drawn.
                    EXPECT_TRUE(platform::TextFits(label->font(), label->text(),
                                                   label->contentsRect().size(), label->wordWrap()))
                        << label->text().toStdString();
                    // A text may be made smaller to fit, but not below four fifths of the dialog's
                    // size: in a 12-point dialog the smallest allowed is 9.6 points.
                    EXPECT_GE(label->font().pointSizeF(), 0.8 * dialog.font().pointSizeF());
                }
            }
            const auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
            button = ok != nullptr ? ok->text() : QString();
            return int(QDialog::Accepted);
        });
        MenuItem(57664)->trigger();
        EXPECT_EQ(m_script.DialogsRun().back(), QStringLiteral("Über Corvane"));
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Corvane Version 1.0b"),
                                      QStringLiteral("Freie Software, Ausgabe " STSKIT_VERSION
                                                     "\nLizenz: GPL-3.0-or-later")}));
        EXPECT_EQ(button, QStringLiteral("OK"));
    }
    QApplication::setFont(desktop);
}

// What a run tells in the view, the status bar and its boxes comes in German, the job's texts
// with the paths put into them; so do the start's word on a missing template and the question
// about sets already there.
TEST_F(CorvaneInGerman, ARunsOutcomesAndBoxesAreInGerman) {
    ASSERT_TRUE(fs::remove(TemplateFile()));
    Start();
    EXPECT_EQ(ViewLines().value(1), QStringLiteral("Datei > Vorlage wählen... wählt eine andere"));
    EXPECT_EQ(StatusText(), QStringLiteral("Vorlagendatei fehlt"));
    const std::unique_ptr<fixtures::TempDir> waves = WaveDir();
    m_script.QueueFiles({waves->File("a.wav"), {}});
    MenuItem(57601)->trigger();
    ASSERT_EQ(m_script.Messages().size(), 1u);
    // %1 is replaced by the path after translation, so the translated sentence may place it
    // wherever its grammar needs it.
    EXPECT_EQ(m_script.Messages()[0].text, QStringLiteral("Die Vorlagendatei %1 konnte nicht "
                                                          "geöffnet werden. Vorgang abgebrochen")
                                               .arg(Q(TemplateFile())));

    ASSERT_TRUE(fixtures::WriteFile(TemplateFile(), m_template));
    m_script.QueueFiles({waves->Path().string(), {"Kick01.wav", "CWkick.wav"}});
    MenuItem(57601)->trigger();
    const QString refused = QStringLiteral(
                                "Der Pfad %1 enthält CW, was eine .sts-Datei nicht "
                                "speichern kann. Dafür wurde kein Set gemacht")
                                .arg(Q(waves->File("CWkick.wav")));
    // The first three lines are the two from the start and one from the failed run with a.wav, so
    // this run's lines begin at index 3.
    EXPECT_EQ(ViewLines().mid(3),
              (QStringList{QStringLiteral("Gemacht: ") + Q(waves->File("Kick01.sts")), refused}));
    EXPECT_EQ(StatusText(), QStringLiteral("1 Set gemacht, 1 fehlgeschlagen"));
    ASSERT_EQ(m_script.Messages().size(), 2u);
    EXPECT_EQ(m_script.Messages()[1].text, refused);

    QString asked;
    m_script.QueueDialog([&asked](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked = box != nullptr ? box->text() : QString();
        return int(QMessageBox::No);
    });
    // Kick01.sts exists from the run before, so this drop has to ask. Answering No ends it without
    // touching the set.
    ASSERT_TRUE(ststest::DropFiles(*Frame().View(), {waves->File("Kick01.wav")}));
    // The beginning and the end are checked separately, because the text between them contains
    // paths that change from run to run.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Ein neues Set aus diesen Wave-Dateien würde")))
        << asked.toStdString();
    EXPECT_TRUE(
        asked.endsWith(QStringLiteral("Ersetzen? Mit Nein werden nur die Sets gemacht, "
                                      "die es noch nicht gibt.")));
}

}  // namespace
