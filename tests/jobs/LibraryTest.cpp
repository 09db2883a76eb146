// A library of sets: what it reads, what it says of each wave, the plans that mend the waves, the
// relink by plan and its undo, and the report.
#include "jobs/Library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/PathJobs.h"
#include "jobs/PathRules.h"
#include "sts/SystemPath.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;
using jobs::SampleStatus;

// A scratch folder holding sets and waves by their paths from it.
class Scratch {
public:
    // Joins as plain text and does not resolve "..", so At("lib/sub/../kick.wav") keeps its dots.
    // The tests depend on that: a sample's path is compared as text with the set's folder plus
    // what the zone stores.
    std::string At(const std::string& name) const {
        return jobs::SlashPath(sts::TextOf(m_dir.Path())) + "/" + name;
    }
    // Makes the parent folders first, so a test can name a file in a folder that does not exist
    // yet. The check is an EXPECT, so a failed write fails the test but still returns the path.
    std::string Wave(const std::string& name, const std::string& samples = "") const {
        fs::create_directories(sts::PathOf(At(name)).parent_path());
        EXPECT_TRUE(fixtures::WriteFile(At(name), ststest::MakeWave(samples)));
        return At(name);
    }
    // The second keygroup is added only when its first zone is named. A test that fills just the
    // later zones of `more` would get a set with one keygroup.
    std::string Set(const std::string& name, std::array<std::string, 4> zones,
                    std::array<std::string, 4> more = {}) const {
        fs::create_directories(sts::PathOf(At(name)).parent_path());
        SetBuilder builder;
        builder.AddKeygroup(std::move(zones));
        if (!more[0].empty()) {
            builder.AddKeygroup(std::move(more));
        }
        EXPECT_TRUE(fixtures::WriteFile(At(name), builder.Build()));
        return At(name);
    }
    Bytes Read(const std::string& name) const { return fixtures::ReadFile(At(name)); }

private:
    fixtures::TempDir m_dir;
};

// Matches the file's path as text, dots and case included, so the same file reached by two
// spellings is two samples. The pointer goes into `library.samples` and lasts as long as that
// vector is left alone. On no match it records a failure and returns null, so a test that uses the
// result for more than one check asserts on it first.
const jobs::LibrarySample* Sample(const jobs::Library& library, const std::string& file) {
    for (const jobs::LibrarySample& sample : library.samples) {
        if (sample.file == file) {
            return &sample;
        }
    }
    ADD_FAILURE() << "no sample " << file;
    return nullptr;
}

// Eight distinct paths come from two readable sets of four zones each. The rest of the tree
// consists of things that must not add a set or a sample: a second name for a.sts, a wave file
// named like a set, and a set behind a folder link.
TEST(OpenLibrary, ListsEachWaveOnceWithItsZonesAndTellsWhatIsTheMatterWithIt) {
    Scratch s;
    const std::string outside = s.Wave("elsewhere/pad.wav");
    s.Wave("lib/Kit/Snare.wav");
    s.Wave("lib/kick.wav");
    // The folder on disk is Kit and the file Snare.wav, so the third zone differs from the disk in
    // case alone. The fourth is an existing wave that does not lie under the set's folder.
    s.Set("lib/a.sts", {"kick.wav", "C:\\Samples\\hat.wav", s.At("lib/kit/snare.wav"), outside});
    s.Set("lib/sub/B.STS",
          {"../kick.wav", "/Volumes/Disk/ride.wav", "gone/tom.wav", "../pipe.wav"});
    ASSERT_EQ(::mkfifo(s.At("lib/pipe.wav").c_str(), 0600), 0);  // no wave, and never opened
    fs::create_symlink(sts::PathOf(s.At("lib/a.sts")), sts::PathOf(s.At("lib/also-a.sts")));
    // The name ends in .sts but the bytes are a wave. Such a file stays in the list of sets with
    // its error text and is not dropped silently.
    fixtures::WriteFile(s.At("lib/notes.sts"), ststest::MakeWave());
    fs::create_directories(sts::PathOf(s.At("other")));
    // If the folder link below were followed, this set would make a fourth one and x.wav a ninth
    // sample.
    s.Set("other/hidden.sts", {"x.wav", "", "", ""});
    fs::create_directory_symlink(sts::PathOf(s.At("other")), sts::PathOf(s.At("lib/link")));

    const jobs::Library library = jobs::OpenLibrary({s.At("lib")});

    // The link to a folder is not entered, and a set reached through a link too is read once.
    ASSERT_EQ(library.sets.size(), 3u);
    EXPECT_EQ(library.sets[0].path, s.At("lib/a.sts"));
    EXPECT_EQ(library.sets[1].path, s.At("lib/notes.sts"));
    EXPECT_FALSE(library.sets[1].Done());
    EXPECT_NE(library.sets[1].text.find("not a sample set"), std::string::npos);
    EXPECT_EQ(library.sets[2].path, s.At("lib/sub/B.STS"));

    // Four paths from a.sts and four from B.STS. The two spellings of kick.wav count apart,
    // because the second is judged from sub/, where the wave lies above the set.
    ASSERT_EQ(library.samples.size(), 8u);
    EXPECT_EQ(Sample(library, s.At("lib/sub/../pipe.wav"))->status, SampleStatus::Missing);
    const jobs::LibrarySample* kick = Sample(library, s.At("lib/kick.wav"));
    const jobs::LibrarySample* kickAgain = Sample(library, s.At("lib/sub/../kick.wav"));
    ASSERT_NE(kick, nullptr);
    ASSERT_NE(kickAgain, nullptr);
    EXPECT_EQ(kick->status, SampleStatus::Found);
    EXPECT_EQ(kickAgain->status, SampleStatus::Outside);  // found, but above sub/
    EXPECT_EQ(Sample(library, "C:/Samples/hat.wav")->status, SampleStatus::ForeignPath);
    EXPECT_EQ(Sample(library, "/Volumes/Disk/ride.wav")->status, SampleStatus::ForeignPath);
    EXPECT_EQ(Sample(library, s.At("lib/sub/gone/tom.wav"))->status, SampleStatus::Missing);
    EXPECT_EQ(Sample(library, outside)->status, SampleStatus::Outside);
    // The sample keeps the path as the zone spells it, while the use's `onDisk` carries the
    // spelling of the real file. That is the one a fix has to write.
    const jobs::LibrarySample* snare = Sample(library, s.At("lib/kit/snare.wav"));
    ASSERT_NE(snare, nullptr);
    EXPECT_EQ(snare->status, SampleStatus::OtherCase);
    EXPECT_EQ(snare->uses.front().onDisk, s.At("lib/Kit/Snare.wav"));
    EXPECT_TRUE(jobs::NeedsFixing(snare->status));
    EXPECT_FALSE(jobs::NeedsFixing(SampleStatus::Outside));

    // The eight samples split into two foreign, one found, two outside, one in another case and
    // two missing. MissingPaths leaves out the found one and the two outside, which gives five.
    const auto counts = jobs::CountByStatus(library);
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::ForeignPath)], 2u);
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::Found)], 1u);
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::Outside)], 2u);
    EXPECT_EQ(jobs::MissingPaths(library).size(), 5u);
}

// The same set is given twice, beside a folder and a path that does not exist. The duplicate is
// dropped, and the absent path becomes a problem entry without stopping the others.
TEST(OpenLibrary, TakesSetsAndFoldersTogetherEachSetOnceAndNamesWhatIsNotThere) {
    Scratch s;
    const std::string a = s.Set("a.sts", {"x.wav", "", "", ""});
    s.Set("kits/b.sts", {"x.wav", "y.wav", "", ""});
    std::atomic<bool> cancel{false};
    std::vector<jobs::Progress> seen;
    const jobs::Library library = jobs::OpenLibrary(
        {a, s.At("kits"), a, s.At("nothing")},
        {.progress = [&](const jobs::Progress& p) { seen.push_back(p); }, .cancel = &cancel});
    ASSERT_EQ(library.sets.size(), 2u);
    ASSERT_EQ(library.problems.size(), 1u);
    EXPECT_EQ(library.problems[0].folder, s.At("nothing"));
    // Progress comes once for each set and not for each path given: four inputs give two calls,
    // and the last has done equal to total.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back().done, 2u);
    EXPECT_EQ(seen.back().total, 2u);

    // The flag is up before the call, so the open ends with no sets and says that it was
    // cancelled.
    cancel = true;
    const jobs::Library cancelled = jobs::OpenLibrary({s.At("kits")}, {.cancel = &cancel});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.sets.empty());
}

TEST(OpenLibrary, ALargeLibraryIsReadWholeInOrderAndStopsWhereItIsCancelled) {
    // Enough sets and waves that the sets are read ahead of the caller and the waves looked at
    // on several threads.
    Scratch s;
    const std::string shared = s.Wave("waves/shared.wav");
    constexpr int kSets = 300;
    for (int n = 0; n < kSets; ++n) {
        // The number is padded to three digits so that the order of the paths as text is the order
        // of the numbers within a folder.
        char name[32];
        std::snprintf(name, sizeof name, "kits/%d/set%03d.sts", n % 3, n);
        const std::string own = "own" + std::to_string(n) + ".wav";
        // Sets with an even number get a wave of their own beside them, so half of the "own" paths
        // are found and half are missing. The name is stored relative and has to be taken from the
        // set's folder.
        if (n % 2 == 0) {
            s.Wave("kits/" + std::to_string(n % 3) + "/" + own);
        }
        s.Set(name, {shared, own, "lost" + std::to_string(n) + ".wav", ""});
    }
    std::vector<std::size_t> seen;
    const jobs::Library library = jobs::OpenLibrary(
        {s.At("kits")}, {.progress = [&](const jobs::Progress& p) { seen.push_back(p.done); }});
    ASSERT_EQ(library.sets.size(), static_cast<std::size_t>(kSets));
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kSets));
    // The callback must see 1, 2, 3 and so on up to 300 without a gap, although sets are read
    // ahead. The vector is filled without a lock, so the calls also have to come one at a time.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i], i + 1);
    }
    // Strictly less means both sorted by path and free of duplicates.
    for (std::size_t i = 1; i < library.sets.size(); ++i) {
        ASSERT_LT(library.sets[i - 1].path, library.sets[i].path);
        ASSERT_EQ(library.sets[i].zones, 3u);
    }
    // One shared wave, then an "own" and a "lost" path for each of the 300 sets: 601 samples.
    ASSERT_EQ(library.samples.size(), 1u + 2u * kSets);
    const jobs::LibrarySample* wave = Sample(library, shared);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->status, SampleStatus::Outside);
    ASSERT_EQ(wave->uses.size(), static_cast<std::size_t>(kSets));
    for (std::size_t i = 0; i < wave->uses.size(); ++i) {
        ASSERT_EQ(wave->uses[i].set, i);  // in the sets' order
    }
    // A set's index is not its number. The sets of kits/0 come first, a hundred of them, so
    // set001.sts in kits/1 has index 100. The test therefore goes from a set's own wave to its use
    // and from there to the set's path.
    for (int n = 0; n < kSets; ++n) {  // each set read is the set of its path
        const std::string folder = "kits/" + std::to_string(n % 3) + "/";
        const jobs::LibrarySample* own =
            Sample(library, s.At(folder + "own" + std::to_string(n) + ".wav"));
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(own->uses.size(), 1u);
        char name[16];
        std::snprintf(name, sizeof name, "set%03d.sts", n);
        EXPECT_EQ(library.sets[own->uses[0].set].path, s.At(folder + name));
    }
    // Of the own waves 150 exist and 150 do not. With the 300 lost ones that makes 450 missing,
    // while the shared wave counts as outside.
    const auto counts = jobs::CountByStatus(library);
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::Found)], kSets / 2u);
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::Missing)], kSets + kSets / 2u);

    std::atomic<bool> cancel{false};
    // The flag goes up at the hundredth set and would go down again at a further call, so the open
    // has to notice it before it reports another set.
    const jobs::Library part = jobs::OpenLibrary(
        {s.At("kits")},
        {.progress = [&](const jobs::Progress& p) { cancel = p.done == 100; }, .cancel = &cancel});
    EXPECT_TRUE(part.cancelled);
    // Sets read ahead of the hundredth are not handed out. Those that are handed out must be
    // complete and must be the same first hundred as in the whole run.
    ASSERT_EQ(part.sets.size(), 100u);
    for (std::size_t i = 0; i < part.sets.size(); ++i) {
        EXPECT_EQ(part.sets[i].path, library.sets[i].path);
        EXPECT_TRUE(part.sets[i].Done());
        EXPECT_EQ(part.sets[i].zones, 3u);
    }

    // A cancel once every set is read, while their waves are looked at, is not left unheard:
    // nothing half looked at is given as the library.
    cancel = false;
    // Here the flag goes up with the last set. Unlike the cancel at 100, which keeps the sets
    // reported so far, this one gives an empty library.
    const jobs::Library late = jobs::OpenLibrary(
        {s.At("kits")}, {.progress = [&](const jobs::Progress& p) { cancel = p.done == p.total; },
                         .cancel = &cancel});
    EXPECT_TRUE(late.cancelled);
    EXPECT_TRUE(late.sets.empty());
    EXPECT_TRUE(late.samples.empty());
}

TEST(Classify, FindsMissingWavesByNameAndLeavesAmbiguousOnesToTheUser) {
    Scratch s;
    s.Wave("found/one.wav");
    s.Wave("found/a/two.wav", "aa");
    s.Wave("found/b/two.wav", "bbbb");
    s.Wave("found/a/Three.wav");
    s.Wave("found/b/three.wav");  // the stored case: the one to take
    s.Set("set.sts",
          {"C:\\old\\one.wav", "C:\\old\\two.wav", "C:\\old\\three.wav", "C:\\none.wav"});
    jobs::Library library = jobs::OpenLibrary({s.At("set.sts")});
    // The index is built once over the folder and then handed to Classify, which turns a path with
    // no file into a sample with candidates of the same file name.
    const jobs::WaveIndex index({s.At("found")});
    jobs::Classify(library, &index);

    // One file of that name is enough for ByName. Two files named exactly two.wav leave the sample
    // at Several, with both kept as candidates.
    EXPECT_EQ(Sample(library, "C:/old/one.wav")->status, SampleStatus::ByName);
    const jobs::LibrarySample* two = Sample(library, "C:/old/two.wav");
    EXPECT_EQ(two->status, SampleStatus::Several);
    EXPECT_EQ(two->candidates.size(), 2u);
    // Three.wav and three.wav both match when case is ignored, but one of them has the stored case
    // exactly, so the choice is clear and that file stands first.
    const jobs::LibrarySample* three = Sample(library, "C:/old/three.wav");
    EXPECT_EQ(three->status, SampleStatus::ByName);
    EXPECT_EQ(three->candidates.front(), s.At("found/b/three.wav"));
    EXPECT_EQ(Sample(library, "C:/none.wav")->status, SampleStatus::ForeignPath);

    // Only the one-best samples are planned, at that file; the ambiguous one waits for a pick.
    const jobs::Plan plan = jobs::PlanByName(library);
    // one.wav and three.wav are planned. two.wav has two equal candidates, and none.wav has no
    // candidate at all.
    ASSERT_EQ(plan.size(), 2u);
    for (const jobs::PlannedChange& change : plan) {
        EXPECT_NE(library.samples[change.sample].status, SampleStatus::Several);
        EXPECT_EQ(change.to, library.samples[change.sample].candidates.front());
    }
}

// The worked case: a library moved from C:\Samples to a folder here, one wave located by hand.
TEST(LibraryPlan, OneLocatedWaveGivesARuleThatFixesTheOthersAndAnUndoPutsThemBack) {
    Scratch s;
    const std::string kick = s.Wave("Music/Samples/Drums/kick.wav");
    s.Wave("Music/Samples/Drums/snare.wav");
    s.Wave("Music/Samples/Keys/piano.wav");
    s.Set("sets/drums.sts", {"C:\\Samples\\Drums\\kick.wav", "C:\\Samples\\Drums\\snare.wav",
                             "C:\\Samples\\Drums\\gone.wav", ""});
    s.Set("sets/keys.sts",
          {"C:\\Samples\\Keys\\piano.wav", "C:\\Samples\\Drums\\kick.wav", "", ""});
    // The bytes are kept from before the relink, since the undo at the end is held to the whole
    // file and not just to the zone names.
    const Bytes drumsBefore = s.Read("sets/drums.sts");
    const Bytes keysBefore = s.Read("sets/keys.sts");

    jobs::Library library = jobs::OpenLibrary({s.At("sets")});
    // PlanLocated takes the sample's index in the library, and the test does not assume an order
    // of samples. The search relies on drums.sts naming this kick.
    std::size_t kickIndex = 0;
    while (library.samples[kickIndex].file != "C:/Samples/Drums/kick.wav") {
        ++kickIndex;
    }
    // The two paths agree from their ends back through Drums and Samples. The rule drops
    // Drums\kick.wav but keeps Samples on both sides, so it speaks for C:\Samples and not for the
    // whole drive.
    const std::optional<jobs::PathRule> rule =
        jobs::DeriveRule(library.samples[kickIndex].uses.front().stored, kick);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->from, "C:\\Samples");
    EXPECT_EQ(rule->to, s.At("Music/Samples"));
    // The rule finds the kick in both sets, the snare and the piano. gone.wav fits the rule too,
    // but no file lies where it leads.
    EXPECT_EQ(jobs::CountFoundBy(*rule, jobs::MissingPaths(library)), 4u);  // of 5 zones

    jobs::Plan plan = jobs::PlanLocated(library, kickIndex, kick);
    EXPECT_EQ(plan.size(), 2u);  // both zones naming it
    // The rule alone would plan four zones. Two already hold the kick located by hand, so just the
    // snare and the piano are added.
    EXPECT_EQ(jobs::AddToPlan(plan, jobs::PlanByRules(library, {*rule})), 2u);
    ASSERT_EQ(plan.size(), 4u);
    // The last change is the piano. Its set stays in the run all the same, because it also names
    // the kick.
    plan.back().ticked = false;  // the user leaves one out
    const std::vector<jobs::SetPlan> bySet = jobs::PlanBySet(library, plan);
    ASSERT_EQ(bySet.size(), 2u);

    const jobs::RelinkRun applied = jobs::RelinkSetsByPlan(bySet);
    ASSERT_EQ(applied.sets.size(), 2u);
    std::size_t changed = 0;
    for (const jobs::RelinkOutcome& outcome : applied.sets) {
        EXPECT_TRUE(outcome.Done()) << outcome.text;
        changed += outcome.changes.size();
    }
    EXPECT_EQ(changed, 3u);
    // The first library still describes the sets as they were before the relink, so the folder is
    // read anew for the counts and the report.
    jobs::Library after = jobs::OpenLibrary({s.At("sets")});
    const auto counts = jobs::CountByStatus(after);
    // CountByStatus counts samples, not zones: the kick used by both sets is one. The waves are
    // Outside because Music does not lie below sets/.
    EXPECT_EQ(counts[static_cast<std::size_t>(SampleStatus::Outside)], 2u);  // kick and snare
    const std::string report = jobs::ApplyReport(applied, after);
    EXPECT_NE(report.find("Relinked: 2 sets"), std::string::npos) << report;
    EXPECT_NE(report.find("C:\\Samples\\Drums\\kick.wav -> " + kick), std::string::npos) << report;
    // The two are gone.wav, which has no file, and the piano, whose change was not ticked.
    EXPECT_NE(report.find("Still missing: 2 samples"), std::string::npos) << report;
    EXPECT_NE(report.find("Failed: 0 sets"), std::string::npos) << report;

    // An undo is again a plan by sets and runs through the same function as the relink, so it gets
    // the same checks before it writes.
    const jobs::RelinkRun undone = jobs::RelinkSetsByPlan(jobs::UndoPlan(applied));
    for (const jobs::RelinkOutcome& outcome : undone.sets) {
        EXPECT_TRUE(outcome.Done()) << outcome.text;
    }
    EXPECT_EQ(s.Read("sets/drums.sts"), drumsBefore);
    EXPECT_EQ(s.Read("sets/keys.sts"), keysBefore);
}

TEST(LibraryPlan, NeitherApplyNorUndoWritesOverASetChangedSince) {
    Scratch s;
    const std::string kick = s.Wave("new/kick.wav");
    s.Wave("new/hat.wav");
    const std::string one = s.Set("one.sts", {"/old/kick.wav", "/old/hat.wav", "", ""});
    const std::string two = s.Set("two.sts", {"/old/kick.wav", "", "", ""});
    jobs::Library library = jobs::OpenLibrary({one, two});
    // The rule covers both zones of one.sts and the one of two.sts.
    const jobs::Plan plan = jobs::PlanByRules(library, {{"/old", s.At("new")}});
    ASSERT_EQ(plan.size(), 3u);

    // Another program changes a planned zone of one.sts after the library was read.
    ASSERT_TRUE(jobs::RelinkSet(one, "/old/hat.wav", "/elsewhere/hat.wav").Done());
    const Bytes oneChanged = s.Read("one.sts");
    // The plan still holds what the zones named when the library was read, which lets the run see
    // that zone 2 has changed since. The whole set is then left alone, even zone 1, which still
    // names what was planned.
    const jobs::RelinkRun applied = jobs::RelinkSetsByPlan(jobs::PlanBySet(library, plan));
    ASSERT_EQ(applied.sets.size(), 2u);
    EXPECT_EQ(applied.sets[0].result, jobs::RelinkOutcome::Changed);
    EXPECT_NE(applied.sets[0].text.find("keygroup 1 zone 2: it names /elsewhere/hat.wav now"),
              std::string::npos)
        << applied.sets[0].text;
    EXPECT_EQ(s.Read("one.sts"), oneChanged);
    // The refusal of one.sts does not stop the run: two.sts comes after it and is relinked.
    ASSERT_TRUE(applied.sets[1].Done());

    // two.sts is changed after the Apply: the undo leaves it and says so.
    ASSERT_TRUE(jobs::RelinkSet(two, "/nothing", "/x").Done());  // no change: still undoable
    // one.sts was never written, so there is nothing to put back there and the undo holds two.sts
    // alone.
    const std::vector<jobs::SetPlan> undo = jobs::UndoPlan(applied);
    ASSERT_EQ(undo.size(), 1u);
    const Bytes twoApplied = s.Read("two.sts");
    Bytes edited = twoApplied;
    // One flipped bit is enough. The undo has to refuse a set that is not byte for byte what the
    // relink left, or it would put old content over newer work.
    edited.back() ^= 1;  // a byte of the last keygroup's tail
    ASSERT_TRUE(fixtures::WriteFile(two, edited));
    const jobs::RelinkRun undone = jobs::RelinkSetsByPlan(undo);
    ASSERT_EQ(undone.sets.size(), 1u);
    EXPECT_EQ(undone.sets[0].result, jobs::RelinkOutcome::Changed);
    EXPECT_NE(undone.sets[0].text.find("was changed after the relink"), std::string::npos);
    EXPECT_EQ(s.Read("two.sts"), edited);
    // This undo changed nothing, so it leaves nothing to undo in turn.
    EXPECT_TRUE(jobs::UndoPlan(undone).empty());
}

TEST(LibraryPlan, NoPlanHoldsAPathASetCannotStoreOrAZoneTwice) {
    Scratch s;
    const std::string longName(300, 'a');
    s.Wave("n/ok.wav");
    s.Set("set.sts", {"/o/ok.wav", "", "", ""});
    jobs::Library library = jobs::OpenLibrary({s.At("set.sts")});
    // With its slash and extension the path has 305 bytes, more than the 255 a zone can hold. It
    // is kept out when the plan is made, before any set is touched. Index 0 is the set's single
    // sample.
    EXPECT_TRUE(jobs::PlanLocated(library, 0, "/" + longName + ".wav").empty());
    jobs::Plan plan = jobs::PlanByRules(library, {{"/o", s.At("n")}});
    ASSERT_EQ(plan.size(), 1u);
    // Both plans aim the same zone at the same file. AddToPlan counts what it adds, and a zone
    // that is already planned is not added again.
    EXPECT_EQ(jobs::AddToPlan(plan, jobs::PlanLocated(library, 0, s.At("n/ok.wav"))), 0u);
    EXPECT_EQ(plan.size(), 1u);
}

TEST(LibraryPlan, AnUndoCutShortKeepsWhatItHasYetToPutBack) {
    Scratch s;
    s.Wave("new/kick.wav");
    const std::string one = s.Set("one.sts", {"/old/kick.wav", "", "", ""});
    const std::string two = s.Set("two.sts", {"/old/kick.wav", "", "", ""});
    // Both sets are built from the same zones, so these bytes serve to check either of them.
    const Bytes before = s.Read("one.sts");
    jobs::Library library = jobs::OpenLibrary({one, two});
    const jobs::RelinkRun applied = jobs::RelinkSetsByPlan(
        jobs::PlanBySet(library, jobs::PlanByRules(library, {{"/old", s.At("new")}})));
    ASSERT_EQ(jobs::UndoPlan(applied).size(), 2u);

    std::atomic<bool> cancel{false};
    jobs::RunOptions options;
    options.cancel = &cancel;
    // The flag goes up after the first set, which leaves one.sts undone and two.sts not yet
    // reached.
    options.progress = [&](const jobs::Progress& p) { cancel = p.done >= 1; };
    const jobs::RelinkRun undone = jobs::RelinkSetsByPlan(jobs::UndoPlan(applied), options);
    ASSERT_TRUE(undone.batch.cancelled);
    ASSERT_EQ(undone.sets.size(), 1u);
    // Compares the run that was applied with the undo that was cut short and keeps the sets still
    // to be put back. Running a new undo from this result finishes the job without touching
    // one.sts again.
    const jobs::RelinkRun left = jobs::StillToUndo(applied, undone);
    ASSERT_EQ(left.sets.size(), 1u);
    EXPECT_EQ(left.sets[0].path, two);
    // The loop reads a member of a temporary run. Binding to the member keeps the whole run alive
    // until the loop ends.
    for (const jobs::RelinkOutcome& outcome : jobs::RelinkSetsByPlan(jobs::UndoPlan(left)).sets) {
        EXPECT_TRUE(outcome.Done()) << outcome.text;
    }
    EXPECT_EQ(s.Read("one.sts"), before);
    EXPECT_EQ(s.Read("two.sts"), before);
}

TEST(LibraryPlan, APickByNameLeavesThePlanOnceTheFoldersNoLongerBearItOut) {
    Scratch s;
    s.Wave("a/kick.wav");
    const std::string set = s.Set("set.sts", {"C:\\old\\kick.wav", "C:\\old\\hat.wav", "", ""});
    const std::string hat = s.Wave("elsewhere/hat.wav");
    jobs::Library library = jobs::OpenLibrary({set});
    const jobs::WaveIndex one({s.At("a")});
    jobs::Classify(library, &one);
    jobs::Plan plan = jobs::PlanByName(library);
    ASSERT_EQ(plan.size(), 1u);
    // The set names two waves, so the hat is at 0 or at 1. The test does not depend on their
    // order.
    std::size_t hatIndex = library.samples[0].name == "hat.wav" ? 0 : 1;
    jobs::AddToPlan(plan, jobs::PlanLocated(library, hatIndex, hat));
    ASSERT_EQ(plan.size(), 2u);

    s.Wave("b/kick.wav");  // a second kick.wav: the name alone tells no longer which
    const jobs::WaveIndex two({s.At("a"), s.At("b")});
    jobs::Classify(library, &two);
    // After the second Classify the kick has two equal candidates, so the planned change by name
    // no longer has a single best file behind it. The return value is the number of changes
    // dropped.
    EXPECT_EQ(jobs::DropStale(plan, library), 1u);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].to, hat);  // what the user located stays
}

TEST(WaveIndexSearch, StopsAtItsCapOrACancelAndSaysWhy) {
    Scratch s;
    for (int i = 0; i < 5; ++i) {
        s.Wave("w/" + std::to_string(i) + ".wav");
    }
    // Five waves lie in the folder. The search ends at the third and reports the cap as the
    // reason, so a caller can tell a partial index from a full one.
    const jobs::WaveIndex capped({s.At("w")}, {.cap = 3});
    EXPECT_EQ(capped.Files(), 3u);
    EXPECT_EQ(capped.Stopped(), jobs::WaveIndex::Stop::AtCap);

    std::atomic<bool> cancel{true};
    jobs::WaveIndex cancelled({s.At("w")}, {.cancel = &cancel});
    EXPECT_EQ(cancelled.Stopped(), jobs::WaveIndex::Stop::Cancelled);
    // The flag given to the constructor is still up at this point, yet Add has to search the
    // folder in full and clear the earlier stop.
    cancelled.Add(s.At("w"));  // a search after a cancelled one is made whole
    EXPECT_EQ(cancelled.Stopped(), jobs::WaveIndex::Stop::None);
    EXPECT_EQ(cancelled.Files(), 5u);

    jobs::WaveIndex grown;
    grown.Add(s.At("w"));
    grown.Add(s.At("w"));  // the same folder again adds nothing twice
    EXPECT_EQ(grown.Files(), 5u);
    EXPECT_EQ(grown.Stopped(), jobs::WaveIndex::Stop::None);
    // The lookup goes by file name alone and understands backslashes, so a Windows path that never
    // existed here still leads to 3.wav.
    EXPECT_EQ(grown.Candidates("C:\\x\\3.wav").size(), 1u);
}

}  // namespace
