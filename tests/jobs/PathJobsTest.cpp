// The path jobs on sets built in code: listing, relinking all or nothing, and collecting.
#include "jobs/PathJobs.h"
#include "store/WorkingCopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "support/Limited.h"
#include "support/Listing.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;

// A scratch folder whose path holds no "CW", since no such path can be stored.
class ScratchDir {
public:
    // A temporary folder may get a name that holds "CW" by chance, and paths below it would then
    // be refused by the code under test. The loop takes new folders until one fits. The new folder
    // is made before the old one is let go, so the two cannot share a name.
    ScratchDir() {
        while (m_dir->Path().string().find("CW") != std::string::npos) {
            m_dir = std::make_unique<fixtures::TempDir>();
        }
    }
    // Gives the path without making anything, so tests also use it for files that must not exist.
    std::string File(const std::string& name) const { return m_dir->File(name); }
    const fs::path& Path() const { return m_dir->Path(); }
    // A wave file whose samples are `content`.
    std::string Wave(const std::string& name, const std::string& content = "") const {
        return Put(name, ststest::MakeWave(content));
    }
    // Makes the parent folders as needed, which is how the tests lay files into out/samples before
    // a collect has made that folder. A failed write is recorded and the path is still returned.
    std::string Put(const std::string& name, const Bytes& bytes) const {
        const fs::path path = File(name);
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(fixtures::WriteFile(path.string(), bytes));
        return path.string();
    }

private:
    // Filled before the constructor's body runs, so the loop there can read its path at once.
    std::unique_ptr<fixtures::TempDir> m_dir = std::make_unique<fixtures::TempDir>();
};

std::vector<std::string> Names(const std::string& set) {
    const jobs::ListOutcome listed = jobs::ListPaths(set);
    EXPECT_TRUE(listed.Done()) << listed.text << " " << listed.reason;
    std::vector<std::string> names;
    for (const jobs::ZonePath& zone : listed.zones) {
        names.push_back(std::to_string(zone.keygroup) + "." + std::to_string(zone.zone) + " " +
                        zone.name);
    }
    return names;
}

// Every file under a folder, by its path from there, with its bytes.
std::map<std::string, Bytes> Tree(const fs::path& folder) {
    // Folders themselves are left out, so two trees that differ by an empty folder compare as
    // equal. Paths are taken from `folder`, so trees can be compared by name.
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files[fs::relative(entry.path(), folder).string()] = fixtures::ReadFile(entry.path());
        }
    }
    return files;
}

// The keys come out in the map's order, which is by byte: capitals stand before small letters, so
// "samples/Kick-2.wav" precedes "samples/hat.wav".
std::vector<std::string> Keys(const std::map<std::string, Bytes>& files) {
    std::vector<std::string> keys;
    for (const auto& [key, bytes] : files) {
        keys.push_back(key);
    }
    return keys;
}

// Runs in `folder` while it lives, as a command started there would.
class InFolder {
public:
    // The old folder is stored in the initialiser, before the body changes it. The current folder
    // belongs to the whole process, so it has to be put back before the next test.
    explicit InFolder(const fs::path& folder) : m_before(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(m_before); }
    // A copy would set the folder back a second time, at a moment nobody chose.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path m_before;
};

TEST(ListPaths, ListsTheNamedZonesOfCountedKeygroupsAndWhetherTheyExist) {
    ScratchDir dir;
    const std::string kick = dir.Wave("kick.wav");
    // Three keygroups are written but the count says two, so the path in the third must not be
    // listed. The second has no names and adds nothing either. That leaves zones 1 and 3 of the
    // first.
    const Bytes set = SetBuilder()
                          .AddKeygroup({kick, "", "C:\\Samples\\snare.wav", ""})
                          .AddKeygroup({})
                          .AddKeygroup({"", "", "", "/beyond/the/count.wav"})
                          .Count(2)
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    const jobs::ListOutcome listed = jobs::ListPaths(dir.File("a.sts"));
    ASSERT_TRUE(listed.Done());
    ASSERT_EQ(listed.zones.size(), 2u);
    EXPECT_EQ(listed.zones[0].keygroup, 1);
    EXPECT_EQ(listed.zones[0].zone, 1);
    EXPECT_TRUE(listed.zones[0].exists);
    EXPECT_EQ(listed.zones[1].zone, 3);
    EXPECT_EQ(listed.zones[1].name, "C:\\Samples\\snare.wav");  // as stored
    EXPECT_FALSE(listed.zones[1].exists);

    // Opening a FIFO for reading waits for a writer. The listing has to look at the kind of file
    // first, or this test would hang.
    ASSERT_EQ(mkfifo(dir.File("fifo.sts").c_str(), 0600), 0);
    // 40 GiB that take no room: refused by its size, never read into memory.
    fs::resize_file(dir.Put("huge.sts", set), 40LL << 30);
    // The size in the last reason is 40 times 2 to the 30th, 42949672960, the length just given to
    // huge.sts.
    const struct {
        const char* set;
        std::string reason;
    } refusals[] = {
        {"fifo.sts", "it is a named pipe, not a regular file"},
        {"none.sts", "No such file or directory"},
        {"huge.sts", "it is 42949672960 bytes, far more than any sample set"},
    };
    for (const auto& bad : refusals) {
        // The reason is compared whole, since it is what the user gets to read: the system's own
        // words for an absent file, the job's own for the other two.
        const jobs::ListOutcome refused = jobs::ListPaths(dir.File(bad.set));
        EXPECT_EQ(refused.result, jobs::ListOutcome::ReadFailed) << bad.set;
        EXPECT_EQ(refused.reason, bad.reason) << bad.set;
    }
}

TEST(RelinkSet, ChangesOnlyTheMatchingPathsAndKeepsTheRest) {
    ScratchDir dir;
    // The five names try the edges of a match: other separators, other case, a folder that merely
    // begins alike, a path of another root, and the old folder itself with nothing after it.
    const Bytes set = SetBuilder()
                          .AddKeygroup({"C:\\Samples\\Drums\\kick.wav", "c:/samples/hat.wav",
                                        "C:/SamplesX/other.wav", ""})
                          .AddKeygroup({"", "/keep/me.wav", "C:\\Samples", ""})
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    // The old folder is given with a backslash at its end, and the result must not get a doubled
    // slash from it. C:\Samples\Drums\kick.wav becomes /home/u/Samples/Drums/kick.wav.
    const jobs::RelinkOutcome outcome =
        jobs::RelinkSet(dir.File("a.sts"), "C:\\Samples\\", "/home/u/Samples");
    ASSERT_TRUE(outcome.Done()) << outcome.text;
    // C:/SamplesX is not inside C:\Samples, so a match has to end where a folder name ends. The
    // bare C:\Samples does count and becomes the new folder.
    EXPECT_EQ(outcome.changes.size(), 3u);
    EXPECT_EQ(Names(dir.File("a.sts")),
              (std::vector<std::string>{"1.1 /home/u/Samples/Drums/kick.wav",
                                        "1.2 /home/u/Samples/hat.wav", "1.3 C:/SamplesX/other.wav",
                                        "2.2 /keep/me.wav", "2.3 /home/u/Samples"}));
    // Nothing left to change: the set stays byte-identical.
    const Bytes relinked = fixtures::ReadFile(dir.File("a.sts"));
    // No zone begins with C:/Samples any more except C:/SamplesX, which again is no match. With no
    // changes the file has to stay as it is, byte for byte.
    EXPECT_TRUE(jobs::RelinkSet(dir.File("a.sts"), "C:/Samples", "/x").changes.empty());
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), relinked);
}

TEST(RelinkSet, ARefusedPathLeavesTheWholeSetAsItWas) {
    // Both paths move; the first refused one is named, even after another was changed in memory.
    const struct Case {
        // Each case gives the folder to move to, the three ZoneData bytes, and the zone and path
        // that the refusal has to name.
        const char* why;
        std::string to;
        std::array<std::uint8_t, 3> zoneData;
        int keygroup, zone;
        std::string path;
    } cases[] = {
        {"over 255 bytes",
         "/" + std::string(240, 'l'),
         {1, 2, 3},
         2,
         2,
         "/" + std::string(240, 'l') + "/longer/name/b.wav"},
        {"holding CW", "/MY/CWAVES", {1, 2, 3}, 1, 1, "/MY/CWAVES/a.wav"},
        {"forming CW with the ZoneData byte before it", "Waves", {1, 2, 'C'}, 1, 1, "Waves/a.wav"},
    };
    // In the first case /old/a.wav becomes 247 bytes and fits, while the path in keygroup 2
    // becomes 259 and does not. The refusal must therefore name the second and also take back the
    // first. In the last case no path holds "CW" by itself: the C ends the ZoneData and the W
    // begins the name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchDir dir;
        const Bytes set = SetBuilder()
                              .ZoneData(c.zoneData)
                              .AddKeygroup({"/old/a.wav", "", "", ""})
                              .AddKeygroup({"", "/old/longer/name/b.wav", "", ""})
                              .Build();
        ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
        // The dry run comes first and must refuse in the same words as the real one, so that a
        // preview never promises a relink that then fails. In both, the changes are empty and the
        // file is the old one.
        for (const bool dryRun : {true, false}) {
            const jobs::RelinkOutcome outcome =
                jobs::RelinkSet(dir.File("a.sts"), "/old", c.to, {.dryRun = dryRun});
            EXPECT_EQ(outcome.result, jobs::RelinkOutcome::PathRefused);
            EXPECT_TRUE(outcome.changes.empty());
            EXPECT_EQ(outcome.refused.keygroup, c.keygroup);
            EXPECT_EQ(outcome.refused.zone, c.zone);
            EXPECT_EQ(outcome.refused.to, c.path);
            const std::string where = dir.File("a.sts") + ", keygroup " +
                                      std::to_string(c.keygroup) + " zone " +
                                      std::to_string(c.zone) + ": The path " + c.path;
            // rfind with position 0 tests for a beginning: the text must start with the set, the
            // zone and the path, and may go on with the reason.
            EXPECT_EQ(outcome.text.rfind(where, 0), 0u) << outcome.text;
            EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
        }
    }
}

TEST(RelinkSet, RefusesASetWhereAStrayMarkerMakesTwoZonesShareBytes) {
    // The "CW" in zone 2's name begins keygroup 2 inside keygroup 1's entries: a change to
    // zone 1 or to what now reads as keygroup 2 would change both keygroups.
    ScratchDir dir;
    const Bytes set = SetBuilder()
                          .AddKeygroup({"/old/a.wav", "/keep/CW.wav", "", ""})
                          .AddKeygroup({"/old/b.wav", "", "", ""})
                          .Count(2)
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    const jobs::RelinkOutcome outcome = jobs::RelinkSet(dir.File("a.sts"), "/old", "/new");
    // The same result as for a path that cannot be stored, so only the text tells the two apart.
    // The new names would be fine here; it is the layout of the set that rules out a change.
    EXPECT_EQ(outcome.result, jobs::RelinkOutcome::PathRefused);
    EXPECT_NE(outcome.text.find("a stray CW begins keygroup 2 inside the zone entries of "
                                "keygroup 1"),
              std::string::npos)
        << outcome.text;
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
}

TEST(RelinkSet, ADryRunFindsTheChangesAndWritesNothing) {
    ScratchDir dir;
    const Bytes set = SetBuilder().AddKeygroup({"D:/kit/a.wav", "D:/kit/a.wav", "", ""}).Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    // The old folder is a bare drive letter in the other case. Two zones with the same name make
    // two changes, because changes are counted by zone and not by path.
    const jobs::RelinkOutcome outcome =
        jobs::RelinkSet(dir.File("a.sts"), "d:", "/mnt/d", {.dryRun = true});
    ASSERT_TRUE(outcome.Done()) << outcome.text;
    ASSERT_EQ(outcome.changes.size(), 2u);
    EXPECT_EQ(outcome.changes[1].zone, 2);
    EXPECT_EQ(outcome.changes[1].from, "D:/kit/a.wav");
    EXPECT_EQ(outcome.changes[1].to, "/mnt/d/kit/a.wav");
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
    // The folder is listed to show that the dry run left no helper file beside the set either.
    EXPECT_EQ(ststest::Listing(fs::path(dir.File("a.sts")).parent_path()),
              std::vector<std::string>{"a.sts"});
}

TEST(RelinkSetBySearch, RelinksAMissingPathFoundOnceAndReportsTheOthers) {
    ScratchDir dir;
    const std::string present = dir.Wave("here/present.wav");
    dir.Wave("lib/present.wav");  // a present path is never relinked
    // The stored name is once.wav, while the file is Once.WAV two folders down. With a single
    // candidate the difference in case does not matter.
    const std::string once = dir.Wave("lib/deep/Once.WAV");
    dir.Wave("lib/a/twice.wav");
    dir.Wave("lib/b/twice.wav");
    const Bytes set = SetBuilder()
                          .AddKeygroup({present, "C:\\old\\once.wav", "C:\\old\\twice.wav",
                                        "C:\\old\\nowhere.wav"})
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    // Only lib is searched. The copy of present.wav there is a bait: zone 1 names a file that
    // exists, so the index must not be asked about it.
    const jobs::WaveIndex index({dir.File("lib")});
    const jobs::RelinkOutcome outcome = jobs::RelinkSetBySearch(dir.File("a.sts"), index);
    ASSERT_TRUE(outcome.Done()) << outcome.text;
    EXPECT_EQ(Names(dir.File("a.sts")),
              (std::vector<std::string>{"1.1 " + present, "1.2 " + once, "1.3 C:\\old\\twice.wav",
                                        "1.4 C:\\old\\nowhere.wav"}));
    // The two unresolved zones differ in their candidates: twice.wav has two files to pick from,
    // nowhere.wav none. Neither keeps the once.wav in the same set from being relinked.
    ASSERT_EQ(outcome.unresolved.size(), 2u);
    EXPECT_EQ(outcome.unresolved[0].zone, 3);
    EXPECT_EQ(outcome.unresolved[0].candidates.size(), 2u);
    EXPECT_EQ(outcome.unresolved[1].zone, 4);
    EXPECT_TRUE(outcome.unresolved[1].candidates.empty());
}

TEST(RelinkSetBySearch, TakesOneOfSeveralOnlyWhenItsNameAloneHasTheStoredCase) {
    ScratchDir dir;
    // The stored name is Snare.wav, and of the two files one has just that spelling, so it is
    // taken.
    const std::string snare = dir.Wave("lib/x/Snare.wav");
    dir.Wave("lib/y/snare.wav");
    // The stored name is hat.wav and neither file is spelled that way, so there is no ground to
    // prefer one of them.
    const std::string hatA = dir.Wave("lib/HAT.wav");
    const std::string hatB = dir.Wave("lib/z/Hat.WAV");
    dir.Wave("lib/old/Tom.wav");
    const std::string tom = dir.Wave("lib/kit/Tom.wav");  // nearer, but no more like it
    const std::string ride = dir.Wave("lib/ride.wav");
    fs::create_directories(dir.File("lib/r"));
    // Two candidates that are one and the same file leave nothing to choose, so the zone is
    // relinked and not reported. The name expected for it is the one in lib/r.
    fs::create_hard_link(ride, dir.File("lib/r/ride.wav"));  // one file, two names
    const Bytes set = SetBuilder()
                          .AddKeygroup({"C:\\old\\Snare.wav", "C:\\old\\hat.wav",
                                        "C:\\kit\\Tom.wav", "C:\\old\\ride.wav"})
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    const jobs::RelinkOutcome outcome =
        jobs::RelinkSetBySearch(dir.File("a.sts"), jobs::WaveIndex({dir.File("lib")}));
    ASSERT_TRUE(outcome.Done()) << outcome.text;
    EXPECT_EQ(
        Names(dir.File("a.sts")),
        (std::vector<std::string>{"1.1 " + snare, "1.2 C:\\old\\hat.wav", "1.3 C:\\kit\\Tom.wav",
                                  "1.4 " + dir.File("lib/r/ride.wav")}));
    // The hat and the Tom stay with the user. Both Tom.wav files have the stored case, and the kit
    // folder they share with the stored path only decides which is shown first.
    ASSERT_EQ(outcome.unresolved.size(), 2u);
    EXPECT_EQ(outcome.unresolved[0].candidates, (std::vector<std::string>{hatA, hatB}));
    EXPECT_EQ(outcome.unresolved[1].candidates.front(), tom);  // best first
}

TEST(RelinkSetByRules, RelinksAMissingPathWhereTheFirstRuleFindsItsFile) {
    // Five zones: one present, two that rules find, one for which a rule leads to no file, and one
    // that no rule covers.
    ScratchDir dir;
    const std::string present = dir.Wave("here/kick.wav");
    dir.Wave("new/here/kick.wav");  // a present path is never relinked, even where a rule finds
    const std::string snare = dir.Wave("new/Drums/snare.wav");
    const std::string pad = dir.Wave("ext/Extra/pad.wav");
    const Bytes set = SetBuilder()
                          .AddKeygroup({present, "C:\\Samples\\Drums\\snare.wav",
                                        "c:/samples/Extra/pad.wav", "C:\\Samples\\gone.wav"})
                          .AddKeygroup({"D:\\other.wav"})
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    // The rules are tried in this order until one leads to a file that exists. For
    // c:/samples/Extra/pad.wav the second rule gives new/Extra/pad.wav, which is not there, and
    // the third gives ext/Extra/pad.wav, which is. A rule that matches but finds nothing does not
    // end the search.
    const jobs::RuleTable rules = {
        {dir.File("here"), dir.File("new/here")},
        {"C:\\Samples", dir.File("new")},
        {"C:\\Samples\\Extra", dir.File("ext/Extra")},
    };
    const std::vector<std::string> after = {"1.1 " + present, "1.2 " + snare, "1.3 " + pad,
                                            "1.4 C:\\Samples\\gone.wav", "2.1 D:\\other.wav"};
    // The dry run has to come first: it leaves the set as built, so the real run starts from the
    // same input and both can be held to the same result.
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        const jobs::RelinkOutcome outcome =
            jobs::RelinkSetByRules(dir.File("a.sts"), rules, {.dryRun = dryRun});
        ASSERT_TRUE(outcome.Done()) << outcome.text;
        ASSERT_EQ(outcome.changes.size(), 2u);
        EXPECT_EQ(outcome.changes[1].from, "c:/samples/Extra/pad.wav");
        EXPECT_EQ(outcome.changes[1].to, pad);
        // `tried` tells the two failures apart. gone.wav fits the second rule and lists the place
        // that was looked at, while D:\other.wav fits no rule and lists none.
        ASSERT_EQ(outcome.unresolved.size(), 2u);
        EXPECT_EQ(outcome.unresolved[0].name, "C:\\Samples\\gone.wav");
        EXPECT_EQ(outcome.unresolved[0].tried, std::vector<std::string>{dir.File("new/gone.wav")});
        EXPECT_EQ(outcome.unresolved[1].keygroup, 2);
        EXPECT_TRUE(outcome.unresolved[1].tried.empty());
        if (dryRun) {
            EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
        } else {
            EXPECT_EQ(Names(dir.File("a.sts")), after);
        }
    }
}

// Shares one CollectedSamples between all the sets a test collects, so that names given to copies
// in one call are known in the next, as in a run over several sets.
class CollectTest : public testing::Test {
protected:
    // The samples object is made at the first call, and `root` counts only then. Files are written
    // to out in either case; `root` is the folder the collected sets name in their paths.
    jobs::CollectOutcome Collect(const std::string& set, const std::string& root = {}) {
        if (!m_samples) {
            m_samples = std::make_unique<jobs::CollectedSamples>(
                m_dir.File("out"), root.empty() ? m_dir.File("out") : root);
        }
        return jobs::CollectSet(set, *m_samples);
    }
    std::string Set(const std::string& name, const std::array<std::string, 4>& zones) {
        EXPECT_TRUE(fixtures::WriteFile(m_dir.File(name), SetBuilder().AddKeygroup(zones).Build()));
        return m_dir.File(name);
    }

    // Declared before m_samples so that it is destroyed after it: the folder outlives the object
    // that works in it.
    ScratchDir m_dir;
    std::unique_ptr<jobs::CollectedSamples> m_samples;
};

TEST_F(CollectTest, CopiesEachWaveOnceGivesClashingNamesASuffixAndKeepsTheOriginals) {
    const std::string kick = m_dir.Wave("a/kick.wav", "first");
    const std::string otherKick = m_dir.Wave("b/KICK.wav", "second");
    // The name the first copy would take is already used by a file that is not part of this run.
    // It must be neither overwritten nor taken for the copy.
    m_dir.Put("out/samples/kick.wav", ststest::MakeWave("already there"));
    // The kick stands twice in this set and once in the next, yet one copy has to serve all three
    // zones.
    const std::string one = Set("one.sts", {kick, kick, otherKick, ""});
    const std::string two = Set("two.sts", {kick, "", "", ""});
    const Bytes original = fixtures::ReadFile(one);

    const jobs::CollectOutcome first = Collect(one);
    ASSERT_EQ(first.result, jobs::CollectOutcome::Collected) << first.text << first.reason;
    EXPECT_FALSE(first.alreadyCollected);
    const jobs::CollectOutcome second = Collect(two);
    ASSERT_EQ(second.result, jobs::CollectOutcome::Collected) << second.text;

    // kick.wav is taken, so the first copy is kick-1.wav. KICK.wav clashes with it when case is
    // ignored, and so would KICK-1.wav, so the second copy becomes KICK-2.wav and keeps its own
    // spelling.
    const std::string samples = m_dir.File("out/samples/");
    EXPECT_EQ(
        Names(m_dir.File("out/one.sts")),
        (std::vector<std::string>{"1.1 " + samples + "kick-1.wav", "1.2 " + samples + "kick-1.wav",
                                  "1.3 " + samples + "KICK-2.wav"}));
    EXPECT_EQ(Names(m_dir.File("out/two.sts")),
              (std::vector<std::string>{"1.1 " + samples + "kick-1.wav"}));
    EXPECT_EQ(fixtures::ReadFile(samples + "kick.wav"), ststest::MakeWave("already there"));
    EXPECT_EQ(fixtures::ReadFile(samples + "kick-1.wav"), ststest::MakeWave("first"));
    EXPECT_EQ(fixtures::ReadFile(samples + "KICK-2.wav"), ststest::MakeWave("second"));
    // The file that was there before and the two copies; a third copy would show here.
    EXPECT_EQ(std::distance(fs::directory_iterator(samples), fs::directory_iterator()), 3);
    EXPECT_EQ(fixtures::ReadFile(one), original);
}

TEST_F(CollectTest, AMissingWaveOrAFolderKeepsItsPathAndIsReported) {
    const std::string kick = m_dir.Wave("kick.wav");
    // A folder with the name of a wave exists but cannot be copied as one. It counts as missing
    // and does not make the job refuse the set.
    fs::create_directory(m_dir.File("folder.wav"));
    const std::string set =
        Set("s.sts", {kick, m_dir.File("gone.wav"), m_dir.File("folder.wav"), ""});
    // With this root the stored path reads D:/kit/samples/kick.wav, with forward slashes and
    // without a doubled one, while the file itself goes to out/samples.
    const jobs::CollectOutcome outcome = Collect(set, "D:\\kit\\");
    // WavesMissing still means that a set was made: the wave that exists is copied and relinked,
    // and the two others keep the paths they had.
    ASSERT_EQ(outcome.result, jobs::CollectOutcome::WavesMissing) << outcome.text;
    ASSERT_EQ(outcome.missing.size(), 2u);
    EXPECT_EQ(outcome.missing[0].zone, 2);
    EXPECT_EQ(outcome.missing[1].zone, 3);
    EXPECT_EQ(
        Names(m_dir.File("out/s.sts")),
        (std::vector<std::string>{"1.1 D:/kit/samples/kick.wav", "1.2 " + m_dir.File("gone.wav"),
                                  "1.3 " + m_dir.File("folder.wav")}));
}

TEST_F(CollectTest, CopiesOnlyWaveFilesAndRefusesTheWholeSetForAnythingElse) {
    ASSERT_EQ(mkfifo(m_dir.File("pipe.wav").c_str(), 0600), 0);
    // In a RIFF file bytes 0 to 3 are "RIFF", 4 to 7 the size and 8 to 11 the kind. Overwriting
    // bytes 8 to 11 gives a valid beginning of a file that is no wave, so a check of the first
    // four bytes alone would let it through.
    Bytes avi = ststest::MakeWave("frames");
    std::copy_n("AVI ", 4, avi.begin() + 8);
    const std::string tooShort = "it is 0 bytes long, too short for a RIFF/WAVE header";
    const std::string notWave = "it does not begin with a RIFF/WAVE header";
    struct Case {
        const char* why;
        std::string path;
        std::string reason;  // empty: a wave, copied
    };
    // The first case is the control and must be copied. In the others the path exists and could be
    // named by a set, so the content or the kind of file has to decide, not the extension.
    std::vector<Case> cases = {
        {"a wave", m_dir.Wave("real.wav", "pcm"), ""},
        {"a FIFO, never waited on", m_dir.File("pipe.wav"),
         "it is a named pipe, not a regular file"},
        {"a device", "/dev/null", "it is a device, not a regular file"},
        {"a text",
         m_dir.Put("passwords.wav", Bytes{'r', 'o', 'o', 't', ':', 'x', ':', '0', ':', '0', ':',
                                          ':', '/', 'r', 'o', 'o', 't', '\n'}),
         notWave},
        {"a RIFF file of another kind", m_dir.Put("film.wav", avi), notWave},
        {"an empty file, as a file under /proc looks", m_dir.Put("empty.wav", {}), tooShort},
        {"a file shorter than a header", m_dir.Put("short.wav", {'R', 'I', 'F', 'F'}),
         "it is 4 bytes long, too short for a RIFF/WAVE header"},
    };
    // The path exists only where the system offers /proc. A file there reports a size of 0, which
    // is why the reason is the one for a short file.
    if (fs::exists("/proc/self/environ")) {
        cases.push_back({"a file under /proc, not read", "/proc/self/environ", tooShort});
    }
    // A folder and a samples object for each case, so no copy or name from one case can hide a
    // mistake in the next.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        // The good wave stands in zone 1, before the one in question. A collect that copied zone
        // by zone would have written it by the time it came to zone 2.
        const std::string set = Set("s.sts", {m_dir.Wave("kick.wav"), c.path, "", ""});
        const std::string into = m_dir.File("out" + std::to_string(i));
        jobs::CollectedSamples samples(into, into);
        const jobs::CollectOutcome outcome = jobs::CollectSet(set, samples);
        if (c.reason.empty()) {
            ASSERT_EQ(outcome.result, jobs::CollectOutcome::Collected) << outcome.text;
            EXPECT_EQ(fixtures::ReadFile(into + "/samples/real.wav"), ststest::MakeWave("pcm"));
            continue;
        }
        EXPECT_EQ(outcome.result, jobs::CollectOutcome::NotAWave);
        // The text names the zone and the path at fault and then says that no set was made. What
        // is wrong with the file is kept apart, in `reason`.
        std::string text = set + ", keygroup 1 zone 2: ";
        text.append(c.path).append(" is not a wave file. No set was made for ").append(set);
        EXPECT_EQ(outcome.text, text);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.notAWave.zone, 2);
        // All or nothing: not even the wave of zone 1 is copied.
        EXPECT_FALSE(fs::exists(into + "/s.sts"));
        EXPECT_FALSE(fs::exists(into + "/samples/kick.wav"));
    }
}

TEST_F(CollectTest, RefusesASetWhoseNameIsTakenAndOneWhoseNewPathCannotBeStored) {
    const std::string kick = m_dir.Wave("kick.wav");
    const std::string set = Set("s.sts", {kick, "", "", ""});
    // The bytes in the way are not even a set. The name alone is enough to refuse, and the file
    // there stays as it is.
    m_dir.Wave("out/s.sts", "mine");
    const jobs::CollectOutcome taken = Collect(set);
    EXPECT_EQ(taken.result, jobs::CollectOutcome::SetExists);
    EXPECT_EQ(fixtures::ReadFile(m_dir.File("out/s.sts")), ststest::MakeWave("mine"));
    // The refusal of the set comes without a copy of its waves left behind.
    EXPECT_FALSE(fs::exists(m_dir.File("out/samples/kick.wav")));
    // The name its wave's copy would have had is free again: a later set copies it there.
    const jobs::CollectOutcome later = Collect(Set("t.sts", {kick, "", "", ""}));
    ASSERT_EQ(later.result, jobs::CollectOutcome::Collected) << later.text;
    EXPECT_EQ(fixtures::ReadFile(m_dir.File("out/samples/kick.wav")), fixtures::ReadFile(kick));

    // Here the files would go to other/, but the set would name /CW/samples/kick.wav, which a set
    // cannot store. The job has to see that before it copies, so neither the wave nor the set is
    // made.
    jobs::CollectedSamples marked(m_dir.File("other"), "/CW");
    const jobs::CollectOutcome refused = jobs::CollectSet(set, marked);
    EXPECT_EQ(refused.result, jobs::CollectOutcome::PathRefused);
    EXPECT_EQ(refused.refused.to, "/CW/samples/kick.wav");
    EXPECT_FALSE(fs::exists(m_dir.File("other/s.sts")));
    EXPECT_FALSE(fs::exists(m_dir.File("other/samples/kick.wav")));
}

// The copies' paths in the order the outcome gives them, so that two runs can be compared by the
// names they chose.
std::vector<std::string> Samples(const jobs::CollectOutcome& outcome) {
    std::vector<std::string> samples;
    for (const jobs::CollectedWave& wave : outcome.waves) {
        samples.push_back(wave.sample);
    }
    return samples;
}

TEST(CollectAgain, NeverTakesALinkInTheFolderForACopy) {
    ScratchDir dir;
    const std::string kick = dir.Wave("lib/kick.wav", "kick");
    ASSERT_TRUE(fixtures::WriteFile(dir.File("one.sts"),
                                    SetBuilder().AddKeygroup({kick, "", "", ""}).Build()));
    // A link with the copy's name, to a file of the same bytes: the copy is a file of its own.
    fs::create_directories(dir.File("out/samples"));
    // Seen through the link the bytes are the same, so a comparison of content alone would accept
    // it as an earlier copy. The collected folder would then depend on a file outside it.
    fs::create_symlink(kick, dir.File("out/samples/kick.wav"));
    jobs::CollectedSamples samples(dir.File("out"), dir.File("out"));
    const jobs::CollectRun run = jobs::CollectSets({dir.File("one.sts")}, samples, {});
    ASSERT_EQ(run.sets.at(0).result, jobs::CollectOutcome::Collected) << run.sets[0].text;
    ASSERT_EQ(run.sets[0].waves.size(), 1u);
    // The link counts as a name that is taken, so the copy gets the next one.
    EXPECT_EQ(run.sets[0].waves[0].sample, dir.File("out/samples/kick-1.wav"));
    EXPECT_FALSE(fs::is_symlink(dir.File("out/samples/kick-1.wav")));
    EXPECT_EQ(fixtures::ReadFile(dir.File("out/samples/kick-1.wav")), fixtures::ReadFile(kick));
}

TEST(CollectAgain, NeverCopiesThroughASamplesFolderThatIsALink) {
    ScratchDir dir;
    const std::string kick = dir.Wave("lib/kick.wav", "kick");
    ASSERT_TRUE(fixtures::WriteFile(dir.File("one.sts"),
                                    SetBuilder().AddKeygroup({kick, "", "", ""}).Build()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("two.sts"),
                                    SetBuilder().AddKeygroup({kick, "", "", ""}).Build()));
    // The samples folder is a link to a folder elsewhere, made before the run or between two of
    // its sets (after the first made the folder): no copy goes there, no set is made.
    fs::create_directories(dir.File("elsewhere"));
    // The two rounds differ in when the link appears. In the second the samples object has already
    // used a real folder, so a check made once at the start would not notice the change.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "a link before the run" : "a link after the first set");
        // remove_all takes away a link and not what it leads to, so elsewhere/ survives from one
        // round to the next.
        fs::remove_all(dir.File("out"));
        fs::create_directories(dir.File("out"));
        if (before) {
            fs::create_directory_symlink(dir.File("elsewhere"), dir.File("out/samples"));
        }
        jobs::CollectedSamples samples(dir.File("out"), dir.File("out"));
        std::vector<std::string> sets{dir.File("one.sts")};
        if (!before) {
            ASSERT_TRUE(jobs::CollectSets(sets, samples, {}).sets.at(0).Done());
            fs::remove_all(dir.File("out/samples"));
            fs::create_directory_symlink(dir.File("elsewhere"), dir.File("out/samples"));
            // The second set is used because out/one.sts exists by now, and the test is about a
            // new copy through the link.
            sets = {dir.File("two.sts")};
        }
        const jobs::CollectRun run = jobs::CollectSets(sets, samples, {});
        ASSERT_EQ(run.sets.size(), 1u);
        // The failure has to come before a byte is written: elsewhere/ stays empty, and the set
        // that would have named the copy is not made.
        EXPECT_EQ(run.sets[0].result, jobs::CollectOutcome::CopyFailed) << run.sets[0].text;
        EXPECT_NE(run.sets[0].reason.find("is a link"), std::string::npos) << run.sets[0].reason;
        EXPECT_TRUE(fs::is_empty(dir.File("elsewhere")));
        EXPECT_FALSE(fs::exists(fs::path(run.sets[0].copiedSet)));
    }
}

TEST(CollectAgain, AfterARunStoppedAnywhereEndsAsOneUninterruptedRun) {
    ScratchDir dir;
    // The folder holds a kick.wav of its own, alike to the library's over its first 64 KiB and
    // more: only its last byte differs.
    const std::string longSamples(100000, 'k');
    const std::string kick = dir.Wave("lib/kick.wav", longSamples);
    Bytes theirs = ststest::MakeWave(longSamples);
    // The file has the same size as the library's kick and the same beginning. Only a comparison
    // to the very end shows that it is another wave, so the copy has to become kick-1.wav.
    theirs.back() ^= 1;
    dir.Put("out/samples/kick.wav", theirs);
    const std::string otherKick = dir.Wave("lib/b/Kick.wav", "another kick");
    const std::string snare = dir.Wave("lib/snare.wav", "snare");
    const std::string hat = dir.Wave("lib/hat.wav", "hat");
    // This zone names another file than the one before it, but the bytes agree, so both are served
    // by the one hat.wav in the result.
    const std::string sameHat = dir.Wave("lib/c/hat.wav", "hat");  // another file, the same bytes
    ASSERT_TRUE(fixtures::WriteFile(
        dir.File("one.sts"), SetBuilder().AddKeygroup({kick, snare, otherKick, ""}).Build()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("two.sts"),
                                    SetBuilder().AddKeygroup({kick, hat, sameHat, ""}).Build()));
    // A set of one's name and bytes: its copy is one's, made earlier in the same run.
    dir.Put("again/one.sts", fixtures::ReadFile(dir.File("one.sts")));
    const std::vector<std::string> sets = {dir.File("one.sts"), dir.File("two.sts"),
                                           dir.File("again/one.sts")};
    const fs::path out = dir.File("out");
    // Makes a new samples object for each run, as a newly started program would. What an
    // interrupted run had done can then be learned from the folder alone.
    const auto collect = [&](bool dryRun) {
        jobs::CollectedSamples samples(dir.File("out"), dir.File("out"));
        return jobs::CollectSets(sets, samples, {.dryRun = dryRun});
    };
    // Taken before the first run, so it holds nothing but the folder's own kick.wav.
    const std::map<std::string, Bytes> before = Tree(out);
    const jobs::CollectRun uninterrupted = collect(false);
    for (const jobs::CollectOutcome& set : uninterrupted.sets) {
        ASSERT_EQ(set.result, jobs::CollectOutcome::Collected) << set.text << set.reason;
    }
    // The third set has the name and content of the first, so it would give the same collected
    // set. That is reported as already collected and not as a name that is taken.
    EXPECT_TRUE(uninterrupted.sets[2].alreadyCollected);
    const std::map<std::string, Bytes> whole = Tree(out);
    ASSERT_EQ(Keys(whole),
              (std::vector<std::string>{"one.sts", "samples/Kick-2.wav", "samples/hat.wav",
                                        "samples/kick-1.wav", "samples/kick.wav",
                                        "samples/snare.wav", "two.sts"}));

    // What a run stopped at some point had made, beside the folder's own file.
    const std::vector<std::string> oneCopies = {"samples/kick-1.wav", "samples/snare.wav",
                                                "samples/Kick-2.wav"};
    // The lists grow in the order in which a run writes: a set's copies first, then the set that
    // names them. A stop can leave copies without a set, but not a set without its copies.
    std::vector<std::string> oneMade = oneCopies;
    oneMade.push_back("one.sts");
    std::vector<std::string> twoCopied = oneMade;
    twoCopied.push_back("samples/hat.wav");
    // From nothing done to everything done. For each stop the folder is laid out anew and the job
    // is run again over all three sets.
    const std::vector<std::vector<std::string>> stops = {
        {}, {"samples/kick-1.wav"}, oneCopies, oneMade, twoCopied, Keys(whole),
    };
    for (const std::vector<std::string>& made : stops) {
        SCOPED_TRACE(testing::PrintToString(made));
        fs::remove_all(out);
        // The folder as it was, with the files the stopped run had made, taken from the whole
        // result so that their bytes are the real ones.
        std::map<std::string, Bytes> stopped = before;
        for (const std::string& file : made) {
            stopped[file] = whole.at(file);
        }
        for (const auto& [file, bytes] : stopped) {
            dir.Put("out/" + file, bytes);
        }
        // The dry run goes first, because it must leave the stopped state alone and foretell what
        // the real run then does.
        const jobs::CollectRun dry = collect(true);
        EXPECT_EQ(Tree(out), stopped);
        const jobs::CollectRun again = collect(false);
        // The names have to come out as in the first run. If kick-1.wav were not known again as a
        // copy, the kick would be copied once more under a further suffix.
        EXPECT_EQ(Tree(out), whole);
        ASSERT_EQ(again.sets.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The third set is a repeat of the first, which by then was made either in this run or
            // before the stop. The two others are there only if the stop came after they were
            // written.
            const bool there = i == 2 || stopped.count(i == 0 ? "one.sts" : "two.sts") != 0;
            EXPECT_EQ(again.sets[i].result, jobs::CollectOutcome::Collected) << again.sets[i].text;
            EXPECT_EQ(again.sets[i].alreadyCollected, there);
            EXPECT_EQ(Samples(again.sets[i]), Samples(uninterrupted.sets[i]));
            // Result, flag and chosen names of the preview must all agree with the run that
            // follows.
            EXPECT_EQ(dry.sets[i].result, again.sets[i].result) << dry.sets[i].text;
            EXPECT_EQ(dry.sets[i].alreadyCollected, there);
            EXPECT_EQ(Samples(dry.sets[i]), Samples(again.sets[i]));
        }
    }
}

TEST(RelativePaths, AreTakenFromTheSetsFolderWhereverTheJobRuns) {
    ScratchDir dir;
    dir.Wave("kits/waves/kick.wav", "kick");
    dir.Wave("lib/snare.wav", "snare");
    // Taken from the current folder, waves/gone.wav would be this file. It must not count, since
    // the path is meant from kits/, where there is none.
    dir.Wave("waves/gone.wav", "a decoy where the job runs");
    const std::string found = dir.Wave("found/gone.wav");
    // The index knows a kick.wav too, but the zone's own relative path already leads to a wave, so
    // this one must not replace it.
    dir.Wave("found/kick.wav");
    ASSERT_TRUE(fixtures::WriteFile(
        dir.File("kits/a.sts"),
        SetBuilder()
            .AddKeygroup({"waves/kick.wav", "..\\lib\\snare.wav", "waves/gone.wav", ""})
            .Build()));
    const Bytes original = fixtures::ReadFile(dir.File("kits/a.sts"));
    // Made after `dir`, so it is destroyed first: the current folder is left before the scratch
    // folder is removed.
    const InFolder here(dir.Path());
    const std::string set = "kits/a.sts";  // given from where the job runs

    const jobs::ListOutcome listed = jobs::ListPaths(set);
    ASSERT_TRUE(listed.Done()) << listed.text;
    ASSERT_EQ(listed.zones.size(), 3u);
    // waves/kick.wav and ..\lib\snare.wav lead from kits/ to files, the second with backslashes
    // and a step up. The third is the one the decoy would answer for.
    EXPECT_TRUE(listed.zones[0].exists);
    EXPECT_TRUE(listed.zones[1].exists);
    EXPECT_FALSE(listed.zones[2].exists);

    jobs::CollectedSamples samples(dir.File("out"), dir.File("out"));
    const jobs::CollectOutcome collected = jobs::CollectSet(set, samples);
    // The missing wave does not stop the two that are found from being copied.
    ASSERT_EQ(collected.result, jobs::CollectOutcome::WavesMissing) << collected.text;
    ASSERT_EQ(collected.missing.size(), 1u);
    EXPECT_EQ(collected.missing[0].name, "waves/gone.wav");  // as stored
    EXPECT_EQ(fixtures::ReadFile(dir.File("out/samples/kick.wav")), ststest::MakeWave("kick"));
    EXPECT_EQ(fixtures::ReadFile(dir.File("out/samples/snare.wav")), ststest::MakeWave("snare"));
    EXPECT_EQ(fixtures::ReadFile(dir.File("kits/a.sts")), original);

    // Only the path that names nothing from the set's folder is relinked; the others stay as
    // stored, relative.
    const jobs::RelinkOutcome relinked =
        jobs::RelinkSetBySearch(set, jobs::WaveIndex({dir.File("found")}));
    ASSERT_TRUE(relinked.Done()) << relinked.text;
    // The third zone gets the full path from the index, while the two that worked are not
    // rewritten into another form.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"1.1 waves/kick.wav", "1.2 ..\\lib\\snare.wav",
                                                    "1.3 " + found}));
}

TEST_F(CollectTest, AFolderItMayNotLookIntoIsReportedWithItsReasonNotAsHoldingTheSet) {
    const std::string set = Set("s.sts", {m_dir.Wave("kick.wav"), "", "", ""});
    fs::create_directory(m_dir.File("out"));
    // The scratch folder itself is opened to other users so that the child can get to the set
    // after it changes its user.
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
    fs::permissions(m_dir.Path(), readable);
    // Without the execute bit names in out/ may be listed but not looked up. It is taken from
    // group and others alike, because setuid changes the user and leaves the group, so the child
    // may fall into either class.
    fs::permissions(m_dir.File("out"),
                    readable & ~(fs::perms::group_exec | fs::perms::others_exec));
    // As an ordinary user, for whom the permissions hold: nothing in out/ can be looked at.
    const int result = ststest::RunInChild([&] {
        // Root passes permission checks, so a root child first becomes another user. The parent
        // keeps its rights and can remove the folder later. 254 stands for a failed switch and
        // fails the check at the end.
        if (geteuid() == 0 && setuid(65534) != 0) {
            return 254;
        }
        const jobs::CollectOutcome outcome = Collect(set);
        // Not being able to read the set means that a folder on the way to it is closed to this
        // user. That says nothing about out/, so it becomes a skip.
        if (outcome.result == jobs::CollectOutcome::ReadFailed) {
            return 3;
        }
        if (outcome.result == jobs::CollectOutcome::SetExists) {
            return 1;
        }
        // Both parts have to hold: the copy failed, and the reason is the system's own. Saying
        // that the set exists would send the user looking for a file that nobody has seen.
        return outcome.result == jobs::CollectOutcome::CopyFailed &&
                       outcome.reason == "Permission denied"
                   ? 0
                   : 2;
    });
    if (result == 3) {
        GTEST_SKIP() << "an ordinary user cannot reach the test's folder here";
    }
    EXPECT_EQ(result, 0) << "1: said the set exists; 2: another outcome";
}

TEST(Collect, CopiesKeepTheOriginalsPermissionsAsFarAsTheUmaskAllows) {
    struct Case {
        // The first line holds what is set up, the second the permissions expected of the copies,
        // which are the original's bits less those in the umask.
        mode_t umask, set, wave;
        mode_t copiedSet, copiedWave;
    };
    // In the second case 0664 loses the group's write bit to 022 and becomes 0644, while 0640 has
    // nothing to lose. In the third, 077 takes all but the owner's bits: 0644 becomes 0600.
    const Case cases[] = {
        {022, 0600, 0644, 0600, 0644},  // a private set stays private
        {022, 0664, 0640, 0644, 0640},
        {077, 0644, 0644, 0600, 0600},  // the umask holds for the copies too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << "umask " << c.umask << ", set " << c.set
                                          << ", wave " << c.wave);
        ScratchDir dir;
        const std::string wave = dir.Wave("kick.wav");
        ASSERT_TRUE(fixtures::WriteFile(dir.File("s.sts"),
                                        SetBuilder().AddKeygroup({wave, "", "", ""}).Build()));
        // chmod is not held back by the umask, so the originals have exactly the permissions of
        // the table whatever umask the tests run under.
        ASSERT_EQ(chmod(dir.File("s.sts").c_str(), c.set), 0);
        ASSERT_EQ(chmod(wave.c_str(), c.wave), 0);
        // The umask is the process's: the collect runs in a child.
        const int modes = ststest::RunInChild([&] {
            // Set in the child before the collect makes its first file, and gone with the child,
            // so other tests keep theirs. A check that failed in there would not reach the test's
            // process, so the child answers with a number.
            umask(c.umask);
            jobs::CollectedSamples samples(dir.File("out"), dir.File("out"));
            if (!jobs::CollectSet(dir.File("s.sts"), samples).Done()) {
                return 255;
            }
            // Both are zeroed, so a stat that fails leaves the mode at 0. No case expects 0, and
            // the child answers 1.
            struct stat set {};
            struct stat copied {};
            stat(dir.File("out/s.sts").c_str(), &set);
            stat(dir.File("out/samples/kick.wav").c_str(), &copied);
            // The mask drops the file type, which stands in the same field above the permission
            // bits.
            return (set.st_mode & 0777) == c.copiedSet && (copied.st_mode & 0777) == c.copiedWave
                       ? 0
                       : 1;
        });
        EXPECT_EQ(modes, 0) << "255: the collect failed; 1: a copy has other permissions";
    }
}

}  // namespace
