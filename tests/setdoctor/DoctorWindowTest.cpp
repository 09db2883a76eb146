// Set Doctor's window, driven offscreen on libraries built in code: opening without blocking,
// the list and its filters, the folders searched and remembered, locate with its rule, the plan
// with its tick boxes, Apply, the report and Undo, the exports, collect and drops; and all of it in
// German.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/PathJobs.h"
#include "jobs/SamplePaths.h"
#include "platform/ScriptedModals.h"
#include "platform/TextFit.h"
#include "platform/Translation.h"
#include "setdoctor/CandidateDialog.h"
#include "setdoctor/CollectDialog.h"
#include "setdoctor/DoctorWindow.h"
#include "setdoctor/PathText.h"
#include "setdoctor/PlanExport.h"
#include "setdoctor/SampleModel.h"
#include "support/Drops.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;
using jobs::SampleStatus;

// A library moved from C:\Samples to Music/Samples: three sets, a wave two sets share, one wave
// gone for good and one of which two copies lie in the new place.
class MovedLibrary {
public:
    // The three sets name six zones but five different samples: keys.sts has piano and organ,
    // drums.sts has kick, snare and piano again, gone.sts has gone.wav. Many counts below rest on
    // these numbers, so adding a wave or a zone here changes them.
    MovedLibrary() {
        for (const char* wave : {"Keys/piano.wav", "Keys/organ.wav", "Drums/kick.wav",
                                 "Drums/snare.wav", "Old/snare.wav"}) {
            Write("Music/Samples/" + std::string(wave), ststest::MakeWave());
        }
        Set("Sets/keys.sts",
            {"C:\\Samples\\Keys\\piano.wav", "C:\\Samples\\Keys\\organ.wav", "", ""});
        Set("Sets/drums.sts", {"C:\\Samples\\Drums\\kick.wav", "C:\\Samples\\Drums\\snare.wav",
                               "C:\\Samples\\Keys\\piano.wav", ""});
        Set("Sets/more/gone.sts", {"C:\\Samples\\Drums\\gone.wav", "", "", ""});
    }
    // Gives the absolute path with forward slashes, the form in which the window's rules and
    // planned targets are compared with it below.
    std::string At(const std::string& name) const {
        return jobs::SlashPath(sts::TextOf(m_dir.Path())) + "/" + name;
    }
    QString Q(const std::string& name) const { return QString::fromStdString(At(name)); }
    Bytes Read(const std::string& name) const { return fixtures::ReadFile(At(name)); }

private:
    void Write(const std::string& name, const Bytes& bytes) const {
        // Sets/more, Music/Samples/Keys and the like do not exist in a fresh folder, so the
        // parents are made before the file is written.
        fs::create_directories(sts::PathOf(At(name)).parent_path());
        EXPECT_TRUE(fixtures::WriteFile(At(name), bytes));
    }
    void Set(const std::string& name, std::array<std::string, 4> zones) const {
        Write(name, SetBuilder().AddKeygroup(std::move(zones)).Build());
    }

    // Owns the folder under which the paths of At() lie. The tests declare the library before
    // their windows, so the windows are destroyed first, while the folder is still there.
    fixtures::TempDir m_dir;
};

// Waits until the window's background work has ended, for at most 20 seconds. Busy() is asked
// first because a spy set up after Idle was sent would wait for a signal that is not coming. A
// fatal assertion here leaves this helper alone: the calling test is marked failed but goes on
// with its next line.
void WaitIdle(setdoctor::DoctorWindow& window) {
    if (window.Busy()) {
        QSignalSpy idle(&window, &setdoctor::DoctorWindow::Idle);
        ASSERT_TRUE(idle.wait(20000));
    }
    ASSERT_FALSE(window.Busy());
}

// Gives the index of the sample in Library().samples, which is what Locate takes and what a
// planned change holds. The tests look it up afresh after the window has worked, since an index
// belongs to the list as it then was.
std::size_t SampleNamed(const setdoctor::DoctorWindow& window, const std::string& name) {
    const auto& samples = window.Library().samples;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].name == name) {
            return i;
        }
    }
    // A fatal ASSERT needs a function returning void, so a missing name is recorded as a failure
    // and 0 is returned to satisfy the return type.
    ADD_FAILURE() << "no sample " << name;
    return 0;
}

// Selects the row showing the sample of this name.
void SelectSample(setdoctor::DoctorWindow& window, const QString& name) {
    // Goes through the view's own model, so rows are met as filtered and sorted, and a row the
    // filters hide cannot be selected. Column 1 holds the sample's name. With no match the
    // selection stays as it was.
    auto* list = window.findChild<QTreeView*>(QStringLiteral("samples"));
    QAbstractItemModel* rows = list->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 1).data().toString() == name) {
            list->setCurrentIndex(rows->index(row, 0));
        }
    }
}

// Follows one library through opening, a search folder and the filters, then opens two more
// windows on the same settings file to see what was remembered.
TEST(DoctorWindow, OpensAFolderInTheBackgroundAndListsEachSampleOnceWithItsStatus) {
    MovedLibrary library;
    // The settings live in the test's own folder, so a test starts with no remembered folders and
    // leaves the user's settings alone.
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    EXPECT_TRUE(window.Busy());  // the window goes on while the sets are read
    WaitIdle(window);

    ASSERT_EQ(window.Library().sets.size(), 3u);
    auto* list = window.findChild<QTreeView*>(QStringLiteral("samples"));
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* rows = list->model();
    EXPECT_EQ(rows->rowCount(), 5);  // piano, named by two sets, is one row
    EXPECT_EQ(window.CountsText(), QStringLiteral("5 samples in 3 sets: 5 Windows or Mac path"));

    // Adding a folder looks for the samples again in the background, hence the wait before the
    // statuses are read. Below Music/Samples there is one piano.wav, so it is found by name;
    // snare.wav lies in both Drums and Old, so it has several candidates; gone.wav has no file and
    // keeps its first status.
    window.AddSearchFolder(library.Q("Music/Samples"));
    WaitIdle(window);
    EXPECT_EQ(window.Library().samples[SampleNamed(window, "piano.wav")].status,
              SampleStatus::ByName);
    EXPECT_EQ(window.Library().samples[SampleNamed(window, "snare.wav")].status,
              SampleStatus::Several);
    EXPECT_EQ(window.Library().samples[SampleNamed(window, "gone.wav")].status,
              SampleStatus::ForeignPath);
    // Each row says its status in words, with an icon beside them.
    for (int row = 0; row < rows->rowCount(); ++row) {
        EXPECT_FALSE(rows->index(row, 0).data().toString().isEmpty());
        EXPECT_FALSE(rows->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    }
    // Sorted by status, the worst first.
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Windows or Mac path"));
    // The five rows are gone.wav, then snare.wav, then piano, organ and kick, which were found by
    // name; so row 4 is the last of the found ones.
    EXPECT_EQ(rows->index(4, 0).data().toString(), QStringLiteral("found under another folder"));

    auto* status = window.findChild<QComboBox*>(QStringLiteral("statusFilter"));
    // The entry is looked up by its words, so the test does not depend on its place in the box.
    // Only snare.wav has this status, which leaves one row.
    status->setCurrentIndex(status->findText(QStringLiteral("several candidates")));
    EXPECT_EQ(rows->rowCount(), 1);
    // Entry 0 lifts the status filter. Without this step the text filter below would leave no row,
    // because gone.wav does not have several candidates.
    status->setCurrentIndex(0);
    window.findChild<QLineEdit*>(QStringLiteral("textFilter"))->setText(QStringLiteral("gone.sts"));
    EXPECT_EQ(rows->rowCount(), 1);  // by the set that names it

    // The folder is remembered: the next window searches it with the first library it opens.
    setdoctor::DoctorWindow again(library.At("settings.ini"));
    // The first window is still open here, so the folder must have been saved when it was added
    // and not when the window closes.
    EXPECT_EQ(again.SearchFolders(), QStringList{library.Q("Music/Samples")});
    again.Open({library.Q("Sets/keys.sts")});
    WaitIdle(again);
    EXPECT_EQ(again.Library().samples[SampleNamed(again, "organ.wav")].status,
              SampleStatus::ByName);
    // ... or with the first folder added, when that comes before any library.
    setdoctor::DoctorWindow third(library.At("settings.ini"));
    // Old holds nothing but a snare.wav. That organ.wav is found by name further down therefore
    // shows that the remembered Music/Samples was searched as well, not just the folder added
    // here.
    third.AddSearchFolder(library.Q("Music/Samples/Old"));
    WaitIdle(third);
    third.Open({library.Q("Sets/keys.sts")});
    WaitIdle(third);
    EXPECT_EQ(third.Library().samples[SampleNamed(third, "organ.wav")].status,
              SampleStatus::ByName);
}

// Runs the whole round on real files: locate one wave, take the rule, untick a change, apply, read
// the report, undo. No search folder is added, so the plan comes from the located wave and its
// rule alone.
TEST(DoctorWindow, OneLocatedWaveOffersItsRuleAndApplyAndUndoWriteOnlyWhatIsTicked) {
    MovedLibrary library;
    // The bytes are kept before anything is written, so that Undo can be held to restoring the
    // files exactly and not just their sample names.
    const Bytes keysBefore = library.Read("Sets/keys.sts");
    const Bytes drumsBefore = library.Read("Sets/drums.sts");
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);

    {
        platform::ScriptedModals script;
        // Locate asks its question in a modal dialog, so the answer has to be queued before the
        // call; the function's return value is the dialog's result.
        script.QueueDialog([](QDialog&) { return QDialog::Accepted; });  // take the rule
        window.Locate(SampleNamed(window, "piano.wav"), library.Q("Music/Samples/Keys/piano.wav"));
        ASSERT_EQ(script.DialogsRun().size(), 1u);
    }
    ASSERT_EQ(window.Rules().size(), 1u);
    // The rule is what remains once the shared end of both paths is dropped.
    // C:\Samples\Keys\piano.wav and .../Music/Samples/Keys/piano.wav both end in Keys, piano.wav,
    // which leaves C:\Samples and .../Music/Samples, without a closing separator.
    EXPECT_EQ(window.Rules()[0].from, "C:\\Samples");
    EXPECT_EQ(window.Rules()[0].to, library.At("Music/Samples"));
    // piano's two zones, then organ, kick and snare by the rule; gone.wav is nowhere.
    ASSERT_EQ(window.Plan().size(), 5u);

    // The user unticks kick's change in the plan.
    auto* plan = window.findChild<QTreeWidget*>(QStringLiteral("plan"));
    QTreeWidgetItem* kick = nullptr;
    // The plan is a tree two levels deep, with the sets on top and their changes below. Only
    // drums.sts names kick.wav, so at most one item matches.
    for (int s = 0; s < plan->topLevelItemCount(); ++s) {
        for (int c = 0; c < plan->topLevelItem(s)->childCount(); ++c) {
            QTreeWidgetItem* item = plan->topLevelItem(s)->child(c);
            if (item->text(1).endsWith(QStringLiteral("kick.wav"))) {
                kick = item;
            }
        }
    }
    ASSERT_NE(kick, nullptr);
    kick->setCheckState(0, Qt::Unchecked);

    // The action is triggered instead of calling Apply(), so its connection is tested too.
    // Triggering an action that has been disabled does nothing, and the report below would then
    // lack its lines.
    window.findChild<QAction*>(QStringLiteral("apply"))->trigger();
    WaitIdle(window);
    const QString report = window.ReportText();
    // Both sets still count as relinked: keys.sts gets piano and organ, and drums.sts gets snare
    // and piano although kick was unticked.
    EXPECT_TRUE(report.contains(QStringLiteral("Relinked: 2 sets"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("C:\\Samples\\Drums\\snare.wav -> ") +
                                library.Q("Music/Samples/Drums/snare.wav")))
        << report.toStdString();
    // The two are gone.wav, which has no file, and kick.wav, whose zone was left with its old
    // path.
    EXPECT_TRUE(report.contains(QStringLiteral("Still missing: 2 samples")))
        << report.toStdString();
    EXPECT_EQ(window.Library().samples[SampleNamed(window, "kick.wav")].status,
              SampleStatus::ForeignPath);  // left as it was
    EXPECT_NE(library.Read("Sets/keys.sts"), keysBefore);
    // Apply uses up the plan, and the sets are read again, so the statuses above describe the
    // files as they now are.
    EXPECT_TRUE(window.Plan().empty());
    ASSERT_TRUE(window.CanUndo());

    window.findChild<QAction*>(QStringLiteral("undo"))->trigger();
    WaitIdle(window);
    EXPECT_EQ(library.Read("Sets/keys.sts"), keysBefore);
    EXPECT_EQ(library.Read("Sets/drums.sts"), drumsBefore);
    // Undo goes back one Apply; once that is taken back there is nothing further to undo.
    EXPECT_FALSE(window.CanUndo());
    EXPECT_TRUE(window.ReportText().startsWith(QStringLiteral("Undo of the last Apply")));
}

// Planning by name must pass over a sample with two matches, and the user's pick must then bring
// exactly that file into the plan.
TEST(DoctorWindow, AWaveWithSeveralCandidatesIsPlannedOnlyAtTheOneTheUserPicks) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets/drums.sts")});
    WaitIdle(window);
    window.AddSearchFolder(library.Q("Music/Samples"));
    WaitIdle(window);
    // Plans the samples with a single match by name. snare.wav has two, in Drums and in Old, and
    // choosing between them is left to the user.
    window.PlanByName();
    for (const jobs::PlannedChange& change : window.Plan()) {
        EXPECT_NE(window.Library().samples[change.sample].name, "snare.wav");
    }

    // The action further down works on the selected row, so the selection has to come first.
    SelectSample(window, QStringLiteral("snare.wav"));
    {
        platform::ScriptedModals script;
        script.QueueDialog([&](QDialog& dialog) {
            // The cast to a reference throws std::bad_cast if another dialog comes up first, so
            // the script cannot quietly answer the wrong one.
            auto& pick = dynamic_cast<setdoctor::CandidateDialog&>(dialog);
            EXPECT_EQ(pick.List()->topLevelItemCount(), 2);
            // The second entry is taken on purpose: a window that ignored the pick and used the
            // first candidate would plan Drums/snare.wav and fail the last check.
            pick.List()->setCurrentItem(pick.List()->topLevelItem(1));
            // Built with Qt Multimedia, the dialog plays the candidate; with no sound device
            // here that must still leave the dialog working.
            for (QPushButton* button : pick.findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("&Listen")) {
                    button->click();
                }
            }
            return QDialog::Accepted;
        });
        // Queued answers are used in order, so this one meets the rule question that follows the
        // pick. Refusing it keeps the choice to snare.wav itself.
        script.QueueDialog([](QDialog&) { return QDialog::Rejected; });  // no rule, thanks
        window.findChild<QAction*>(QStringLiteral("chooseCandidate"))->trigger();
    }
    std::vector<std::string> snare;
    for (const jobs::PlannedChange& change : window.Plan()) {
        if (window.Library().samples[change.sample].name == "snare.wav") {
            snare.push_back(change.to);
        }
    }
    // Comparing the whole list catches a wrong target as well as a second change for the same
    // zone; drums.sts names snare.wav once.
    EXPECT_EQ(snare, std::vector<std::string>{library.At("Music/Samples/Old/snare.wav")});
}

// Checks both export formats: JSON through the window, with one set altered behind its back, and
// CSV through PlanCsv with fields that need escaping.
TEST(DoctorWindow, ExportsThePlanAsTheCommandLineShowsARelinkAndAsSafeCsv) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);
    // Rules can be set without locating a wave; PlanByRules then gives the same five changes as
    // the rule taken in the locate test.
    window.SetRules({{"C:\\Samples", library.At("Music/Samples")}});
    window.PlanByRules();
    ASSERT_EQ(window.Plan().size(), 5u);
    // Another program changes a planned zone of keys.sts: the export, a rehearsal, says so.
    ASSERT_TRUE(jobs::RelinkSet(library.At("Sets/keys.sts"), "C:\\Samples\\Keys\\organ.wav",
                                "/elsewhere/organ.wav")
                    .Done());
    {
        platform::ScriptedModals script;
        // The file dialog is modal like the others, so the path to save to is queued before the
        // action is triggered.
        script.QueueFiles({library.At("plan.json"), {}});
        window.findChild<QAction*>(QStringLiteral("exportJson"))->trigger();
    }
    // The rehearsal reads the sets in the background, so the file is complete only once the window
    // is idle.
    WaitIdle(window);
    const Bytes saved = library.Read("plan.json");
    const nlohmann::json json = nlohmann::json::parse(std::string(saved.begin(), saved.end()));
    EXPECT_EQ(json["command"], "relink");
    EXPECT_EQ(json["dry_run"], true);
    // gone.sts has no planned change and is therefore not in the export. The other two come with
    // drums.sts first.
    ASSERT_EQ(json["sets"].size(), 2u);
    const nlohmann::json& drums = json["sets"][0];
    std::vector<std::string> keys;
    // nlohmann::json keeps an object's keys sorted, so the expected list is in alphabetical order
    // whatever order the file has.
    for (const auto& [key, value] : drums.items()) {
        keys.push_back(key);
    }
    // The keys stskit relink --dry-run --json gives a set that relinks.
    EXPECT_EQ(keys, (std::vector<std::string>{"changed", "changes", "outcome", "path", "result",
                                              "unresolved"}));
    EXPECT_EQ(drums["result"], "relinked");
    // One entry for each planned zone of drums.sts: kick, snare and piano.
    ASSERT_EQ(drums["changes"].size(), 3u);
    const nlohmann::json& change = drums["changes"][0];
    EXPECT_EQ(change["field"], "ZoneName");
    // Keygroups are counted from 1, so the first one is 1 and not 0.
    EXPECT_EQ(change["keygroup"], 1);
    EXPECT_EQ(change["from"], "C:\\Samples\\Drums\\kick.wav");
    EXPECT_EQ(change["to"], library.At("Music/Samples/Drums/kick.wav"));
    // keys.sts now names /elsewhere/organ.wav where the plan expects C:\Samples\Keys\organ.wav.
    // The set is reported as changed and counts as failed, although its piano zone would still
    // match.
    EXPECT_EQ(json["sets"][1]["result"], "changed");
    EXPECT_EQ(json["sets"][1]["outcome"], "failed");
    // One failed set of the two given makes the outcome of the whole run failed, even though
    // drums.sts would relink.
    EXPECT_EQ(json["end"]["outcome"], "failed");
    EXPECT_EQ(json["end"]["given"], 2);
    EXPECT_EQ(library.Read("Sets/drums.sts"),
              SetBuilder()
                  .AddKeygroup({"C:\\Samples\\Drums\\kick.wav", "C:\\Samples\\Drums\\snare.wav",
                                "C:\\Samples\\Keys\\piano.wav", ""})
                  .Build());  // a rehearsal writes nothing

    // The set's path holds a comma and quotes, and the old sample name starts with an equals sign,
    // the two cases the writer has to escape.
    const std::string csv =
        setdoctor::PlanCsv({{"/s/a,\"b\".sts", {{1, 2, "=cmd|x", "/n/k.wav"}}, std::nullopt}});
    // Text fields are put in quotes with inner quotes doubled, so the comma does not split the
    // field. The apostrophe before =cmd|x makes a spreadsheet take it as text and not as a
    // formula. Numbers stay bare, and lines end in CR LF.
    EXPECT_EQ(csv,
              "set,keygroup,zone,from,to\r\n"
              "\"/s/a,\"\"b\"\".sts\",1,2,\"'=cmd|x\",\"/n/k.wav\"\r\n");
}

// Relinks first, so that keys.sts and drums.sts have their waves and gone.sts does not, then
// collects all three to see that the incomplete one is held back.
TEST(DoctorWindow, CollectsOnlyTheSetsWhoseSamplesAreAllThereAndNamesTheOthers) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);
    window.SetRules({{"C:\\Samples", library.At("Music/Samples")}});
    window.PlanByRules();
    window.Apply();
    WaitIdle(window);  // keys and drums now play; gone.sts still names a missing wave

    {
        platform::ScriptedModals script;
        script.QueueDialog([&](QDialog& dialog) {
            auto& collect = dynamic_cast<setdoctor::CollectDialog&>(dialog);
            // The set that names a missing wave is offered unticked; the user ticks it anyway.
            EXPECT_EQ(collect.Sets()->item(2)->checkState(), Qt::Unchecked);
            collect.Sets()->item(2)->setCheckState(Qt::Checked);
            collect.FolderField()->setText(library.Q("Shared"));
            // The prefix is the place the collected samples will have on the other machine. It
            // goes into the sample names of the copies, while the files themselves are written
            // below the folder above.
            collect.PrefixField()->setText(QStringLiteral("D:\\kit"));
            return QDialog::Accepted;
        });
        window.findChild<QAction*>(QStringLiteral("collect"))->trigger();
    }
    WaitIdle(window);
    const QString report = window.ReportText();
    EXPECT_TRUE(report.contains(QStringLiteral("Collected: 2 sets"))) << report.toStdString();
    // The line break and the indent are part of the text looked for, so the set must stand
    // directly under this heading and not somewhere else in the report.
    EXPECT_TRUE(report.contains(QStringLiteral("Not collected, a sample missing: 1 set\n  ") +
                                library.Q("Sets/more/gone.sts")))
        << report.toStdString();
    EXPECT_TRUE(fs::exists(sts::PathOf(library.At("Shared/keys.sts"))));
    EXPECT_TRUE(fs::exists(sts::PathOf(library.At("Shared/samples/piano.wav"))));
    // Ticking the set was not enough: the missing sample is checked again when collecting, and no
    // partial copy is left behind.
    EXPECT_FALSE(fs::exists(sts::PathOf(library.At("Shared/gone.sts"))));
    const jobs::ListOutcome copied = jobs::ListPaths(library.At("Shared/keys.sts"));
    ASSERT_FALSE(copied.zones.empty());
    // Zone 0 is piano.wav. The name is the prefix, then samples, then the file's name; the file
    // itself lies in Shared/samples. D:\kit was typed with a backslash and reads back with a
    // slash.
    EXPECT_EQ(copied.zones[0].name, "D:/kit/samples/piano.wav");
}

TEST(DoctorWindow, TakesDroppedSetsAndFoldersAndChecksPortability) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    // One set is dropped as a file and one by its folder, since a dropped folder is searched for
    // sets; Sets/more holds just gone.sts, which makes two.
    ASSERT_TRUE(ststest::DropFiles(window, {library.At("Sets/keys.sts"), library.At("Sets/more")}));
    WaitIdle(window);
    EXPECT_EQ(window.Library().sets.size(), 2u);

    window.CheckPortability();
    WaitIdle(window);
    auto* findings = window.findChild<QTreeWidget*>(QStringLiteral("portability"));
    ASSERT_EQ(findings->topLevelItemCount(), 2);
    // A set can have several findings, so the loop asks whether one of them is about the drive
    // letter and does not rely on their order. Both sets name paths starting with C:.
    bool drive = false;
    for (int c = 0; c < findings->topLevelItem(0)->childCount(); ++c) {
        drive = drive || findings->topLevelItem(0)->child(c)->text(0).contains(
                             QStringLiteral("drive-letter"));
    }
    EXPECT_TRUE(drive);
}

// Set Doctor in German: the program's translation installed for each test, English again after.
class DoctorInGerman : public ::testing::Test {
public:
    // Has to run before a test builds its window, because the window takes its words while it is
    // being built.
    void SetUp() override {
        ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("setdoctor"),
                                                  QLocale(QLocale::German), {kTranslations}));
    }
    // Runs after a failed test too, so the tests that expect English words are not left with
    // German ones.
    void TearDown() override { English(); }
    // Static and harmless to call twice: a test may switch to English halfway, and TearDown then
    // does it again.
    static void English() {
        platform::InstallTranslations(QStringLiteral("setdoctor"), QLocale(QLocale::English),
                                      {kTranslations});
    }

    static inline const QString kTranslations = QStringLiteral(STSKIT_TRANSLATIONS_DIR);
};

// Every text the window shows before anything is opened, by where it shows: the menus, the
// toolbar, the tabs, the buttons and labels, the lists' headers, the filters.
std::map<std::string, QString> WindowTexts(setdoctor::DoctorWindow& window) {
    // The keys come from positions and object names and not from the words, so the same place has
    // the same key in both languages and the two maps can be compared. Two texts under one key
    // would leave just the later one.
    std::map<std::string, QString> texts;
    int menu = 0;
    for (QAction* popup : window.menuBar()->actions()) {
        const std::string name = "menu " + std::to_string(menu++);
        texts[name] = popup->text();
        for (QAction* item : popup->menu()->actions()) {
            if (!item->isSeparator()) {
                texts[name + " " + item->objectName().toStdString()] = item->text();
            }
        }
    }
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("toolbar"));
    texts["toolbar"] = toolbar->windowTitle();  // in the window's menu of bars
    for (QAction* button : toolbar->actions()) {
        texts["toolbar " + button->objectName().toStdString()] = button->iconText();
    }
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabs"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        texts["tab " + std::to_string(tab)] = tabs->tabText(tab);
        int n = 0;
        for (const QPushButton* button : tabs->widget(tab)->findChildren<QPushButton*>()) {
            texts["tab " + std::to_string(tab) + " button " + std::to_string(n++)] = button->text();
        }
    }
    // Labels without an object name would share a key, so the y position is added. Both windows
    // must place their labels alike, or the comparison finds a key missing.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts["label " + label->objectName().toStdString() + " " + std::to_string(label->y())] =
                label->text();
        }
    }
    // The plan and the portability findings are QTreeWidgets, which derive from QTreeView, so one
    // lookup serves all four.
    for (const char* view : {"samples", "uses", "plan", "portability"}) {
        const QAbstractItemModel* model =
            window.findChild<QTreeView*>(QString::fromLatin1(view))->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            texts[std::string(view) + " header " + std::to_string(column)] =
                model->headerData(column, Qt::Horizontal).toString();
        }
    }
    auto* rules = window.findChild<QTableWidget*>(QStringLiteral("rules"));
    for (int column = 0; column < rules->columnCount(); ++column) {
        texts["rules header " + std::to_string(column)] =
            rules->horizontalHeaderItem(column)->text();
    }
    auto* status = window.findChild<QComboBox*>(QStringLiteral("statusFilter"));
    for (int item = 0; item < status->count(); ++item) {
        texts["status " + std::to_string(item)] = status->itemText(item);
    }
    texts["filter"] = window.findChild<QLineEdit*>(QStringLiteral("textFilter"))->placeholderText();
    return texts;
}

// The letters marked with & in each text, lower-cased, are all different.
bool UniqueAccelerators(const QStringList& texts) {
    std::vector<QChar> keys;
    for (const QString& text : texts) {
        // Only the first & is looked at. A text without one adds no key, and the length check
        // keeps a & at the very end from being read past.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) {
            keys.push_back(text[at + 1].toLower());
        }
    }
    // Sorting brings equal letters side by side, where adjacent_find sees them. &Plan and &Regeln
    // give p and r, which is fine; a further text marked at P would give p, p, r and fail.
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

// Builds the window once in each language and compares the words place by place, which finds a
// text that was left untranslated without listing them all.
TEST_F(DoctorInGerman, WindowShowsEveryTextInGermanWithUniqueAccelerators) {
    fixtures::TempDir scratch;
    setdoctor::DoctorWindow german(scratch.File("settings.ini"));
    // The German words are copied out before the language is switched, and the second window is
    // built after it.
    const std::map<std::string, QString> texts = WindowTexts(german);
    English();
    setdoctor::DoctorWindow english(scratch.File("settings.ini"));
    const std::map<std::string, QString> original = WindowTexts(english);

    // The same in both languages: these words are German too.
    const QStringList same = {QStringLiteral("&Plan"), QStringLiteral("Status"),
                              QStringLiteral("Sample"), QStringLiteral("Sets")};
    // Equal sizes, together with finding each German key among the English ones, mean that both
    // windows have the same places.
    ASSERT_EQ(texts.size(), original.size());
    for (const auto& [where, text] : texts) {
        SCOPED_TRACE(where);
        ASSERT_EQ(original.count(where), 1u);
        if (!same.contains(text)) {
            EXPECT_NE(text, original.at(where)) << text.toStdString();
        }
    }
    // A text that differs from the English is not yet the right one, so two of them are compared
    // with their exact words.
    EXPECT_EQ(texts.at("status 1"), QStringLiteral("Zu reparieren"));
    EXPECT_EQ(texts.at("tab 1"), QStringLiteral("&Regeln"));

    // Alt and a letter reach one popup of the bar, one item of each popup, one tab, and one
    // button of each page.
    QStringList popups;
    // These texts are read after the switch to English, so the check is about German as long as an
    // open window keeps the words it was built with.
    for (QAction* popup : german.menuBar()->actions()) {
        popups.push_back(popup->text());
        QStringList items;
        for (QAction* item : popup->menu()->actions()) {
            // Separators are included here, but they have no text and so add no letter.
            items.push_back(item->text());
        }
        EXPECT_TRUE(UniqueAccelerators(items)) << items.join(u'|').toStdString();
    }
    EXPECT_TRUE(UniqueAccelerators(popups)) << popups.join(u'|').toStdString();
    auto* tabs = german.findChild<QTabWidget*>(QStringLiteral("tabs"));
    QStringList tabTexts;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabTexts.push_back(tabs->tabText(tab));
        QStringList buttons;
        // Buttons are compared page by page because one page shows at a time, so two pages may use
        // the same letter.
        for (const QPushButton* button : tabs->widget(tab)->findChildren<QPushButton*>()) {
            buttons.push_back(button->text());
        }
        EXPECT_TRUE(UniqueAccelerators(buttons)) << buttons.join(u'|').toStdString();
    }
    EXPECT_TRUE(UniqueAccelerators(tabTexts)) << tabTexts.join(u'|').toStdString();
}

// At the desktop's font and at a 12-point one, the German toolbar shows every button (none
// behind the bar's extension) and the status column holds every status whole.
TEST_F(DoctorInGerman, ToolbarAndStatusColumnHoldTheGermanWordsAtEachFont) {
    // The font belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QFont desktop = QApplication::font();
    QFont twelve = desktop;
    twelve.setPointSize(12);
    fixtures::TempDir scratch;
    for (const QFont& font : {desktop, twelve}) {
        SCOPED_TRACE(font.pointSizeF());
        QApplication::setFont(font);
        // A new window is built for each font, after the font is set, so its column widths are
        // worked out for that font.
        setdoctor::DoctorWindow window(scratch.File("settings.ini"));
        window.show();
        // Showing the window and handling its events lets the toolbar lay itself out; only then
        // are buttons that do not fit hidden.
        QApplication::processEvents();
        auto* bar = window.findChild<QToolBar*>(QStringLiteral("toolbar"));
        for (QAction* button : bar->actions()) {
            EXPECT_TRUE(bar->widgetForAction(button)->isVisible())
                << button->iconText().toStdString();
        }
        auto* samples = window.findChild<QTreeView*>(QStringLiteral("samples"));
        // Goes through the statuses by number, which needs the enum to run from 0 without gaps up
        // to kSampleStatuses.
        for (std::size_t s = 0; s < jobs::kSampleStatuses; ++s) {
            const QString words = setdoctor::StatusWords(static_cast<SampleStatus>(s));
            // The words must leave more than 16 pixels of the column over, since each status has
            // an icon beside it.
            EXPECT_LT(samples->fontMetrics().horizontalAdvance(words) + 16,
                      samples->columnWidth(setdoctor::SampleModel::kStatus))
                << words.toStdString();
        }
    }
    QApplication::setFont(desktop);
}

// A library relinked, collected and checked in German: the statuses, the plan's reasons, the
// question a located wave asks, the reports line by line with the paths kept, the dialogs, the
// portability findings, and the About and Help boxes.
TEST_F(DoctorInGerman, ReportsDialogsAndFindingsAreInGerman) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);
    EXPECT_EQ(window.CountsText(), QStringLiteral("5 Samples in 3 Sets: 5 Windows- oder Mac-Pfad"));

    QString question;
    {
        platform::ScriptedModals script;
        script.QueueDialog([&question](QDialog& dialog) {
            // Takes the dialog's first label. If there were none the question stays empty and the
            // check below fails, instead of the test crashing.
            const auto* label = dialog.findChild<QLabel*>();
            question = label != nullptr ? label->text() : QString();
            return QDialog::Accepted;
        });
        window.Locate(SampleNamed(window, "piano.wav"), library.Q("Music/Samples/Keys/piano.wav"));
        EXPECT_EQ(script.DialogsRun(), (std::vector<QString>{QStringLiteral("Regel hinzufügen?")}));
    }
    EXPECT_TRUE(
        question.startsWith(QStringLiteral("piano.wav ist umgezogen von\nC:\\Samples\nnach\n") +
                            library.Q("Music/Samples")))
        << question.toStdString();
    // How each change was found, a rule's with its paths.
    QStringList foundBy;
    auto* plan = window.findChild<QTreeWidget*>(QStringLiteral("plan"));
    for (int s = 0; s < plan->topLevelItemCount(); ++s) {
        for (int c = 0; c < plan->topLevelItem(s)->childCount(); ++c) {
            // Column 3 says how a change was found. piano.wav was located by hand, the others came
            // by the rule, so both wordings appear in one plan.
            foundBy.push_back(plan->topLevelItem(s)->child(c)->text(3));
        }
    }
    EXPECT_TRUE(foundBy.contains(QStringLiteral("selbst gefunden")));
    EXPECT_TRUE(
        foundBy.contains(QStringLiteral("Regel C:\\Samples -> ") + library.Q("Music/Samples")))
        << foundBy.join(u'|').toStdString();

    window.Apply();
    WaitIdle(window);
    // Split into lines, so contains() below compares whole lines, indents included. value(0) gives
    // an empty string if there is no such line.
    const QStringList report = window.ReportText().split(u'\n');
    EXPECT_EQ(report.value(0), QStringLiteral("Neu verknüpft: 2 Sets"));
    EXPECT_TRUE(
        report.contains(QStringLiteral("    Keygroup 1 Zone 1: C:\\Samples\\Keys\\piano.wav -> ") +
                        library.Q("Music/Samples/Keys/piano.wav")))
        << report.join(u'\n').toStdString();
    // Nothing was unticked this time, so kick.wav is relinked too and gone.wav alone is missing.
    EXPECT_TRUE(report.contains(QStringLiteral("Fehlt noch: 1 Sample")));
    EXPECT_TRUE(report.contains(
        QStringLiteral("  C:/Samples/Drums/gone.wav (1 Zone): ein Windows- oder Mac-Pfad, und "
                       "keine Datei dieses Namens liegt unter den durchsuchten Ordnern")))
        << report.join(u'\n').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Fehlgeschlagen: 0 Sets")));
    // The search minds upper and lower case: keygroup would be an English leftover, while the
    // German report's Keygroup does not match it.
    for (const char* english : {"Relinked", "Still missing", "Left with", "Failed", "keygroup"}) {
        EXPECT_FALSE(window.ReportText().contains(QLatin1String(english))) << english;
    }

    {
        platform::ScriptedModals script;
        script.QueueDialog([&](QDialog& dialog) {
            auto& collect = dynamic_cast<setdoctor::CollectDialog&>(dialog);
            EXPECT_EQ(collect.windowTitle(), QStringLiteral("Zum Weitergeben sammeln"));
            EXPECT_TRUE(collect.Sets()->item(2)->text().endsWith(
                QStringLiteral("  (nennt eine fehlende Wave)")));
            // The ticks are left as offered, so gone.sts stays out and two sets are collected.
            collect.FolderField()->setText(library.Q("Shared"));
            return QDialog::Accepted;
        });
        window.findChild<QAction*>(QStringLiteral("collect"))->trigger();
    }
    WaitIdle(window);
    EXPECT_TRUE(window.ReportText().startsWith(QStringLiteral("Sammeln in ") + library.Q("Shared") +
                                               QStringLiteral("\nGesammelt: 2 Sets\n")))
        << window.ReportText().toStdString();

    // Opening again replaces the library, so the findings below are those of gone.sts alone.
    window.Open({library.Q("Sets/more")});
    WaitIdle(window);
    window.CheckPortability();
    WaitIdle(window);
    auto* findings = window.findChild<QTreeWidget*>(QStringLiteral("portability"));
    ASSERT_EQ(findings->topLevelItemCount(), 1);
    // Column 1 of a set's row gives the number of findings, and in the rows below it the finding
    // in words. The plural means there is more than one.
    EXPECT_TRUE(findings->topLevelItem(0)->text(1).endsWith(QStringLiteral(" Befunde")));
    QStringList said;
    for (int c = 0; c < findings->topLevelItem(0)->childCount(); ++c) {
        said.push_back(findings->topLevelItem(0)->child(c)->text(1));
    }
    EXPECT_TRUE(
        said.contains(QStringLiteral("C:\\Samples\\Drums\\gone.wav beginnt mit dem "
                                     "Laufwerksbuchstaben C:, den nur Windows kennt")))
        << said.join(u'|').toStdString();

    // About at the desktop's font and at a 12-point one, its texts whole; and Help.
    const QFont desktop = QApplication::font();
    QFont twelve = desktop;
    twelve.setPointSize(12);
    for (const QFont& font : {desktop, twelve}) {
        SCOPED_TRACE(font.pointSizeF());
        QApplication::setFont(font);
        // A new script for each font, so DialogsRun() lists just the two dialogs of this pass.
        platform::ScriptedModals script;
        QStringList texts;
        script.QueueDialog([&texts](QDialog& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("-1"))) {
                // A label showing a picture has no text to measure and is passed over.
                if (label->pixmap().isNull()) {
                    texts.push_back(label->text());
                    EXPECT_TRUE(platform::TextFits(label->font(), label->text(),
                                                   label->contentsRect().size(), label->wordWrap()))
                        << label->text().toStdString();
                    // Small print may be no smaller than 0.8 of the dialog's font: at 12 points
                    // that is 9.6.
                    EXPECT_GE(label->font().pointSizeF(), 0.8 * dialog.font().pointSizeF());
                }
            }
            return int(QDialog::Accepted);
        });
        QString help;
        script.QueueDialog([&help](QDialog& dialog) {
            const auto* text = dialog.findChild<QTextBrowser*>();
            help = text != nullptr ? text->toPlainText() : QString();
            return int(QDialog::Rejected);
        });
        // About comes before Help because the answers were queued in that order; the titles
        // checked below confirm that each met its own dialog.
        window.findChild<QAction*>(QStringLiteral("about"))->trigger();
        window.findChild<QAction*>(QStringLiteral("help"))->trigger();
        EXPECT_EQ(script.DialogsRun(),
                  (std::vector<QString>{QStringLiteral("Über Set Doctor"),
                                        QStringLiteral("Hilfe zu Set Doctor")}));
        // The whole list is compared, so a further text in the box would fail the test. The
        // version is a string literal set by the build and joined to the words at compile time, so
        // a new version needs no change here.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Set Doctor Version " STSKIT_VERSION),
                                      QStringLiteral("Freie Software, Ausgabe " STSKIT_VERSION
                                                     "\nLizenz: GPL-3.0-or-later")}));
        EXPECT_TRUE(help.startsWith(QStringLiteral("Set Doctor findet die Wave-Samples")));
    }
    // Puts back the font that was set before the loop, as it would otherwise stay at 12 points for
    // later tests.
    QApplication::setFont(desktop);
}

}  // namespace
