// Set Doctor's window, driven offscreen on libraries built in code: opening without blocking,
// the list and its filters, the folders searched and remembered, locate with its rule, the plan
// with its tick boxes, Apply, the report and Undo, the exports, collect and drops.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/PathJobs.h"
#include "jobs/SamplePaths.h"
#include "platform/ScriptedModals.h"
#include "setdoctor/CandidateDialog.h"
#include "setdoctor/CollectDialog.h"
#include "setdoctor/DoctorWindow.h"
#include "setdoctor/PlanExport.h"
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
    std::string At(const std::string& name) const {
        return jobs::SlashPath(sts::TextOf(m_dir.Path())) + "/" + name;
    }
    QString Q(const std::string& name) const { return QString::fromStdString(At(name)); }
    Bytes Read(const std::string& name) const { return fixtures::ReadFile(At(name)); }

private:
    void Write(const std::string& name, const Bytes& bytes) const {
        fs::create_directories(sts::PathOf(At(name)).parent_path());
        EXPECT_TRUE(fixtures::WriteFile(At(name), bytes));
    }
    void Set(const std::string& name, std::array<std::string, 4> zones) const {
        Write(name, SetBuilder().AddKeygroup(std::move(zones)).Build());
    }

    fixtures::TempDir m_dir;
};

void WaitIdle(setdoctor::DoctorWindow& window) {
    if (window.Busy()) {
        QSignalSpy idle(&window, &setdoctor::DoctorWindow::Idle);
        ASSERT_TRUE(idle.wait(20000));
    }
    ASSERT_FALSE(window.Busy());
}

std::size_t SampleNamed(const setdoctor::DoctorWindow& window, const std::string& name) {
    const auto& samples = window.Library().samples;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].name == name) {
            return i;
        }
    }
    ADD_FAILURE() << "no sample " << name;
    return 0;
}

// Selects the row showing the sample of this name.
void SelectSample(setdoctor::DoctorWindow& window, const QString& name) {
    auto* list = window.findChild<QTreeView*>(QStringLiteral("samples"));
    QAbstractItemModel* rows = list->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 1).data().toString() == name) {
            list->setCurrentIndex(rows->index(row, 0));
        }
    }
}

TEST(DoctorWindow, OpensAFolderInTheBackgroundAndListsEachSampleOnceWithItsStatus) {
    MovedLibrary library;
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
    EXPECT_EQ(rows->index(4, 0).data().toString(), QStringLiteral("found under another folder"));

    auto* status = window.findChild<QComboBox*>(QStringLiteral("statusFilter"));
    status->setCurrentIndex(status->findText(QStringLiteral("several candidates")));
    EXPECT_EQ(rows->rowCount(), 1);
    status->setCurrentIndex(0);
    window.findChild<QLineEdit*>(QStringLiteral("textFilter"))->setText(QStringLiteral("gone.sts"));
    EXPECT_EQ(rows->rowCount(), 1);  // by the set that names it

    // The folder is remembered: the next window searches it with the first library it opens.
    setdoctor::DoctorWindow again(library.At("settings.ini"));
    EXPECT_EQ(again.SearchFolders(), QStringList{library.Q("Music/Samples")});
    again.Open({library.Q("Sets/keys.sts")});
    WaitIdle(again);
    EXPECT_EQ(again.Library().samples[SampleNamed(again, "organ.wav")].status,
              SampleStatus::ByName);
    // ... or with the first folder added, when that comes before any library.
    setdoctor::DoctorWindow third(library.At("settings.ini"));
    third.AddSearchFolder(library.Q("Music/Samples/Old"));
    WaitIdle(third);
    third.Open({library.Q("Sets/keys.sts")});
    WaitIdle(third);
    EXPECT_EQ(third.Library().samples[SampleNamed(third, "organ.wav")].status,
              SampleStatus::ByName);
}

TEST(DoctorWindow, OneLocatedWaveOffersItsRuleAndApplyAndUndoWriteOnlyWhatIsTicked) {
    MovedLibrary library;
    const Bytes keysBefore = library.Read("Sets/keys.sts");
    const Bytes drumsBefore = library.Read("Sets/drums.sts");
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);

    {
        platform::ScriptedModals script;
        script.QueueDialog([](QDialog&) { return QDialog::Accepted; });  // take the rule
        window.Locate(SampleNamed(window, "piano.wav"), library.Q("Music/Samples/Keys/piano.wav"));
        ASSERT_EQ(script.DialogsRun().size(), 1u);
    }
    ASSERT_EQ(window.Rules().size(), 1u);
    EXPECT_EQ(window.Rules()[0].from, "C:\\Samples");
    EXPECT_EQ(window.Rules()[0].to, library.At("Music/Samples"));
    // piano's two zones, then organ, kick and snare by the rule; gone.wav is nowhere.
    ASSERT_EQ(window.Plan().size(), 5u);

    // The user unticks kick's change in the plan.
    auto* plan = window.findChild<QTreeWidget*>(QStringLiteral("plan"));
    QTreeWidgetItem* kick = nullptr;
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

    window.findChild<QAction*>(QStringLiteral("apply"))->trigger();
    WaitIdle(window);
    const QString report = window.ReportText();
    EXPECT_TRUE(report.contains(QStringLiteral("Relinked: 2 sets"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("C:\\Samples\\Drums\\snare.wav -> ") +
                                library.Q("Music/Samples/Drums/snare.wav")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Still missing: 2 samples")))
        << report.toStdString();
    EXPECT_EQ(window.Library().samples[SampleNamed(window, "kick.wav")].status,
              SampleStatus::ForeignPath);  // left as it was
    EXPECT_NE(library.Read("Sets/keys.sts"), keysBefore);
    EXPECT_TRUE(window.Plan().empty());
    ASSERT_TRUE(window.CanUndo());

    window.findChild<QAction*>(QStringLiteral("undo"))->trigger();
    WaitIdle(window);
    EXPECT_EQ(library.Read("Sets/keys.sts"), keysBefore);
    EXPECT_EQ(library.Read("Sets/drums.sts"), drumsBefore);
    EXPECT_FALSE(window.CanUndo());
    EXPECT_TRUE(window.ReportText().startsWith(QStringLiteral("Undo of the last Apply")));
}

TEST(DoctorWindow, AWaveWithSeveralCandidatesIsPlannedOnlyAtTheOneTheUserPicks) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets/drums.sts")});
    WaitIdle(window);
    window.AddSearchFolder(library.Q("Music/Samples"));
    WaitIdle(window);
    window.PlanByName();
    for (const jobs::PlannedChange& change : window.Plan()) {
        EXPECT_NE(window.Library().samples[change.sample].name, "snare.wav");
    }

    SelectSample(window, QStringLiteral("snare.wav"));
    {
        platform::ScriptedModals script;
        script.QueueDialog([&](QDialog& dialog) {
            auto& pick = dynamic_cast<setdoctor::CandidateDialog&>(dialog);
            EXPECT_EQ(pick.List()->topLevelItemCount(), 2);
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
        script.QueueDialog([](QDialog&) { return QDialog::Rejected; });  // no rule, thanks
        window.findChild<QAction*>(QStringLiteral("chooseCandidate"))->trigger();
    }
    std::vector<std::string> snare;
    for (const jobs::PlannedChange& change : window.Plan()) {
        if (window.Library().samples[change.sample].name == "snare.wav") {
            snare.push_back(change.to);
        }
    }
    EXPECT_EQ(snare, std::vector<std::string>{library.At("Music/Samples/Old/snare.wav")});
}

TEST(DoctorWindow, ExportsThePlanAsTheCommandLineShowsARelinkAndAsSafeCsv) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    window.Open({library.Q("Sets")});
    WaitIdle(window);
    window.SetRules({{"C:\\Samples", library.At("Music/Samples")}});
    window.PlanByRules();
    ASSERT_EQ(window.Plan().size(), 5u);
    // Another program changes a planned zone of keys.sts: the export, a rehearsal, says so.
    ASSERT_TRUE(jobs::RelinkSet(library.At("Sets/keys.sts"), "C:\\Samples\\Keys\\organ.wav",
                                "/elsewhere/organ.wav")
                    .Done());
    {
        platform::ScriptedModals script;
        script.QueueFiles({library.At("plan.json"), {}});
        window.findChild<QAction*>(QStringLiteral("exportJson"))->trigger();
    }
    WaitIdle(window);
    const Bytes saved = library.Read("plan.json");
    const nlohmann::json json = nlohmann::json::parse(std::string(saved.begin(), saved.end()));
    EXPECT_EQ(json["command"], "relink");
    EXPECT_EQ(json["dry_run"], true);
    ASSERT_EQ(json["sets"].size(), 2u);
    const nlohmann::json& drums = json["sets"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : drums.items()) {
        keys.push_back(key);
    }
    // The keys stskit relink --dry-run --json gives a set that relinks.
    EXPECT_EQ(keys, (std::vector<std::string>{"changed", "changes", "outcome", "path", "result",
                                              "unresolved"}));
    EXPECT_EQ(drums["result"], "relinked");
    ASSERT_EQ(drums["changes"].size(), 3u);
    const nlohmann::json& change = drums["changes"][0];
    EXPECT_EQ(change["field"], "ZoneName");
    EXPECT_EQ(change["keygroup"], 1);
    EXPECT_EQ(change["from"], "C:\\Samples\\Drums\\kick.wav");
    EXPECT_EQ(change["to"], library.At("Music/Samples/Drums/kick.wav"));
    EXPECT_EQ(json["sets"][1]["result"], "changed");
    EXPECT_EQ(json["sets"][1]["outcome"], "failed");
    EXPECT_EQ(json["end"]["outcome"], "failed");
    EXPECT_EQ(json["end"]["given"], 2);
    EXPECT_EQ(library.Read("Sets/drums.sts"),
              SetBuilder()
                  .AddKeygroup({"C:\\Samples\\Drums\\kick.wav", "C:\\Samples\\Drums\\snare.wav",
                                "C:\\Samples\\Keys\\piano.wav", ""})
                  .Build());  // a rehearsal writes nothing

    const std::string csv =
        setdoctor::PlanCsv({{"/s/a,\"b\".sts", {{1, 2, "=cmd|x", "/n/k.wav"}}, std::nullopt}});
    EXPECT_EQ(csv,
              "set,keygroup,zone,from,to\r\n"
              "\"/s/a,\"\"b\"\".sts\",1,2,\"'=cmd|x\",\"/n/k.wav\"\r\n");
}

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
            collect.PrefixField()->setText(QStringLiteral("D:\\kit"));
            return QDialog::Accepted;
        });
        window.findChild<QAction*>(QStringLiteral("collect"))->trigger();
    }
    WaitIdle(window);
    const QString report = window.ReportText();
    EXPECT_TRUE(report.contains(QStringLiteral("Collected: 2 sets"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Not collected, a sample missing: 1 set\n  ") +
                                library.Q("Sets/more/gone.sts")))
        << report.toStdString();
    EXPECT_TRUE(fs::exists(sts::PathOf(library.At("Shared/keys.sts"))));
    EXPECT_TRUE(fs::exists(sts::PathOf(library.At("Shared/samples/piano.wav"))));
    EXPECT_FALSE(fs::exists(sts::PathOf(library.At("Shared/gone.sts"))));
    const jobs::ListOutcome copied = jobs::ListPaths(library.At("Shared/keys.sts"));
    ASSERT_FALSE(copied.zones.empty());
    EXPECT_EQ(copied.zones[0].name, "D:/kit/samples/piano.wav");
}

TEST(DoctorWindow, TakesDroppedSetsAndFoldersAndChecksPortability) {
    MovedLibrary library;
    setdoctor::DoctorWindow window(library.At("settings.ini"));
    ASSERT_TRUE(ststest::DropFiles(window, {library.At("Sets/keys.sts"), library.At("Sets/more")}));
    WaitIdle(window);
    EXPECT_EQ(window.Library().sets.size(), 2u);

    window.CheckPortability();
    WaitIdle(window);
    auto* findings = window.findChild<QTreeWidget*>(QStringLiteral("portability"));
    ASSERT_EQ(findings->topLevelItemCount(), 2);
    bool drive = false;
    for (int c = 0; c < findings->topLevelItem(0)->childCount(); ++c) {
        drive = drive || findings->topLevelItem(0)->child(c)->text(0).contains(
                             QStringLiteral("drive-letter"));
    }
    EXPECT_TRUE(drive);
}

}  // namespace
