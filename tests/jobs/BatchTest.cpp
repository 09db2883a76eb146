// Valdry's batch: the bytes each setting writes and the rules by which a batch stops.
#include "jobs/Batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"
#include "support/Sentinels.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using jobs::BatchOutcome;
using jobs::ModifierSettings;

// 0x77 is 119, which is none of the values these tests expect a setting to store, so a byte left
// alone cannot be taken for one that was written.
constexpr std::uint8_t kUntouched = 0x77;  // every byte a setting may write starts as this
const std::string kKick = "C:/Samples/kick.wav";

// Two keygroups; keygroup 1 names zone 1 (and zone 2 when asked). Every header byte and zone
// output byte that Valdry writes starts as kUntouched, keygroup 2's record too.
SetBuilder MakeSet(const std::string& zone1 = kKick, const std::string& zone2 = "") {
    SetBuilder builder;
    // Keygroup 2 also has a named zone 1 and an empty zone 2. A batch that copied names or wrote
    // output bytes beyond keygroup 1 would show up when whole files are compared.
    ststest::MarkModifierBytes(builder, kUntouched, 2)
        .AddKeygroup({zone1, zone2, "", ""})
        .AddKeygroup({"C:/Samples/snare.wav", "", "", ""});
    return builder;
}

// The bytes are held as int, so 0xFF reads as 255 and gtest prints numbers instead of characters.
struct Written {
    int mainIndOut, mainVolume, indOutVolume;
    std::array<int, 4> zoneIndOut;  // keygroup 1's record bytes 136 to 139
};

// The builder just tells where keygroup 1's record begins. One made before the batch will do,
// because naming zone 2 makes the file longer without moving that record.
Written ReadBack(const Bytes& bytes, const SetBuilder& builder) {
    Written w{bytes[sts::kMainIndOutOffset],
              bytes[sts::kMainVolumeOffset],
              bytes[sts::kIndOutVolumeOffset],
              {}};
    for (int zone = 0; zone < 4; ++zone) {
        // zone counts from 0, so index 1 is zone 2 and reads record byte 137.
        w.zoneIndOut[zone] = bytes[builder.RecordOffset(1) + sts::kZoneIndOutByte + zone];
    }
    return w;
}

// Turns the switches off and leaves the values at their defaults. With zone 2's switch off the
// name is not copied either, so a batch with these settings changes nothing.
ModifierSettings AllOff() {
    ModifierSettings s;
    s.mainVolumeOn = s.indOutVolumeOn = s.mainIndOutOn = false;
    s.zone1IndOutOn = s.zone2IndOutOn = s.zone3IndOutOn = s.zone4IndOutOn = false;
    return s;
}

// gtest makes a new fixture for each test, so every test starts with a folder of its own. Within a
// test, writing the same name again replaces the file.
class BatchTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = m_dir.File(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(fixtures::WriteFile(path, bytes));
        return path;
    }
    fixtures::TempDir m_dir;
};

TEST_F(BatchTest, DefaultsAreWrittenAndZone1IsCopiedIntoEmptyZone2) {
    const SetBuilder builder = MakeSet();
    const Bytes before = builder.Build();
    const std::string path = Write("a.sts", before);

    const BatchOutcome outcome = jobs::RunBatch({path}, ModifierSettings{});
    EXPECT_EQ(outcome.result, BatchOutcome::Completed);
    EXPECT_EQ(jobs::OutcomeText(outcome), "");

    // The result is the same set with zone 2 named, then the defaults' bytes.
    SetBuilder expected = MakeSet(kKick, kKick);
    const Bytes after = fixtures::ReadFile(path);
    // The file grows by the 19 characters of the name and nothing more: an empty zone already has
    // its length field, which is filled in and not added. It is an ASSERT because the bytes are
    // read by offset next.
    ASSERT_EQ(after.size(), before.size() + kKick.size());
    const Written w = ReadBack(after, builder);
    EXPECT_EQ(w.mainVolume, 0);
    EXPECT_EQ(w.indOutVolume, 99);
    EXPECT_EQ(w.mainIndOut, 0);
    EXPECT_EQ(w.zoneIndOut, (std::array<int, 4>{0, 1, 0, 0}));
    // The expected set still has kUntouched wherever a setting writes, so the seven stored values
    // are put in by hand. Comparing the whole file then also catches a write to a place that no
    // setting owns.
    Bytes want = expected.Build();
    want[sts::kMainIndOutOffset] = 0;
    want[sts::kMainVolumeOffset] = 0;
    want[sts::kIndOutVolumeOffset] = 99;
    const std::array<std::uint8_t, 4> zoneBytes{0, 1, 0, 0};
    for (int zone = 0; zone < 4; ++zone) {
        want[builder.RecordOffset(1) + sts::kZoneIndOutByte + zone] = zoneBytes[zone];
    }
    EXPECT_EQ(after, want);  // keygroup 2's record and names untouched
}

// Each case starts from the defaults, alters a few settings and lists the seven bytes in full, so
// a setting that spilled into another's byte would fail. The main output is stored as one less
// than typed, in a single byte: 14 gives 13, and 0 wraps round to 255. Zone values are stored as
// they are up to 12.
TEST_F(BatchTest, ValuesMapToTheStoredBytes) {
    const struct Case {
        const char* why;
        std::function<void(ModifierSettings&)> change;
        Written want;
    } cases[] = {
        {"main ind out 0 stores 0xFF",
         [](ModifierSettings& s) { s.mainIndOut = 0; },
         {255, 0, 99, {0, 1, 0, 0}}},
        {"main ind out 14 stores 13",
         [](ModifierSettings& s) { s.mainIndOut = 14; },
         {13, 0, 99, {0, 1, 0, 0}}},
        {"volumes are stored as typed",
         [](ModifierSettings& s) {
             s.mainVolume = 99;
             s.indOutVolume = 0;
         },
         {0, 99, 0, {0, 1, 0, 0}}},
        {"zone value 12 stores 12",
         [](ModifierSettings& s) { s.zone3IndOut = 12; },
         {0, 0, 99, {0, 1, 12, 0}}},
        {"zone values 13 and 14 leave their bytes alone, the rest is written",
         [](ModifierSettings& s) {
             // Two different values that both mean leave alone are given to the outer zones, while
             // zones 2 and 3 must still get their defaults of 1 and 0.
             s.zone1IndOut = 13;
             s.zone4IndOut = 14;
         },
         {0, 0, 99, {kUntouched, 1, 0, kUntouched}}},
        {"a switch off leaves its byte alone",
         [](ModifierSettings& s) {
             s.mainVolumeOn = false;
             s.zone3IndOutOn = false;
         },
         {0, kUntouched, 99, {0, 1, kUntouched, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SetBuilder builder = MakeSet();
        const std::string path = Write("a.sts", builder.Build());
        ModifierSettings settings;
        // Works on new settings in each pass, so no case inherits a change from the one before.
        c.change(settings);
        ASSERT_EQ(jobs::RunBatch({path}, settings).result, BatchOutcome::Completed);
        const Written w = ReadBack(fixtures::ReadFile(path), builder);
        EXPECT_EQ(w.mainIndOut, c.want.mainIndOut);
        EXPECT_EQ(w.mainVolume, c.want.mainVolume);
        EXPECT_EQ(w.indOutVolume, c.want.indOutVolume);
        EXPECT_EQ(w.zoneIndOut, c.want.zoneIndOut);
    }
}

// The copy needs three things together: zone 2's switch on, a name in zone 1 and none in zone 2.
// The output byte follows the switch alone, so it becomes 5 even when there is nothing to copy.
TEST_F(BatchTest, Zone2CopyOnlyFillsAnEmptyZone2) {
    const struct Case {
        const char* why;
        std::string zone1, zone2;
        bool zone2On;
        std::string wantZone2;  // what zone 2 holds afterwards
    } cases[] = {
        {"empty zone 2 gets zone 1's name", kKick, "", true, kKick},
        {"a named zone 2 keeps its name", kKick, "C:/Samples/right.wav", true,
         "C:/Samples/right.wav"},
        {"both empty: nothing is inserted", "", "", true, ""},
        {"zone 2 switch off: no copy", kKick, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SetBuilder builder = MakeSet(c.zone1, c.zone2);
        const std::string path = Write("a.sts", builder.Build());
        ModifierSettings settings = AllOff();
        settings.zone2IndOutOn = c.zone2On;
        // 5 is neither the default of 1 nor kUntouched, so the byte shows that this very value was
        // written.
        settings.zone2IndOut = 5;
        ASSERT_EQ(jobs::RunBatch({path}, settings).result, BatchOutcome::Completed);

        // Built from the names expected afterwards, so the length fields are right for the copied
        // name. After that at most one byte of the record, 137, has to be adjusted.
        Bytes want = MakeSet(c.zone1, c.wantZone2).Build();
        if (c.zone2On) {
            want[builder.RecordOffset(1) + sts::kZoneIndOutByte + 1] = 5;
        }
        EXPECT_EQ(fixtures::ReadFile(path), want);
    }
}

TEST_F(BatchTest, EverySwitchOffLeavesFilesUnchangedButStillChecksThem) {
    const Bytes set = MakeSet().Build();
    const std::string a = Write("a.sts", set);
    SetBuilder none;
    // The keygroup itself is in the file and just the count says 0, so it is the count that stops
    // the batch.
    none.AddEmptyKeygroups(1).Count(0);
    const std::string b = Write("b.sts", none.Build());

    const BatchOutcome outcome = jobs::RunBatch({a}, AllOff());
    EXPECT_EQ(outcome.result, BatchOutcome::Completed);
    EXPECT_TRUE(outcome.changed.empty());
    EXPECT_EQ(outcome.unchanged, std::vector<std::string>{a});
    EXPECT_EQ(fixtures::ReadFile(a), set);
    // The set in front passes and the second file stops the batch, though no switch is on: the
    // checks do not depend on there being something to write.
    EXPECT_EQ(jobs::RunBatch({a, b}, AllOff()).result, BatchOutcome::NoKeygroups);
}

// A set that already holds every value asked is done without a write: it is told apart from the
// changed ones, in a dry run as in a real one, and its bytes and time stay as they were. A cancel
// counts it among the files done.
TEST_F(BatchTest, ASetAlreadyAsAskedIsToldApartAndNotWritten) {
    const Bytes set = MakeSet().Build();
    const std::string done = Write("done.sts", set);
    ASSERT_TRUE(jobs::RunBatch({done}, ModifierSettings{}).Done());
    const Bytes doneBytes = fixtures::ReadFile(done);
    // Guards the test's own setup: had the first run changed nothing, the set would prove nothing
    // about one that is already as asked.
    ASSERT_NE(doneBytes, set);
    // The time is moved a day back because writing the same bytes again could not be seen in the
    // contents, and a recent time might not differ from the time of a rewrite.
    const auto yesterday = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(done, yesterday);
    // As the file system keeps it (some keep coarser times than the clock gives).
    const auto doneTime = std::filesystem::last_write_time(done);

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "real run");
        // Laid out again for each pass. Both sets began with the same bytes and get the same
        // settings, so after the real run this one must equal doneBytes. After the dry run it must
        // still equal set, although it is listed as changed.
        const std::string fresh = Write("fresh.sts", set);
        const BatchOutcome outcome =
            jobs::RunBatch({done, fresh}, ModifierSettings{}, {.dryRun = dryRun});
        EXPECT_EQ(outcome.result, BatchOutcome::Completed);
        EXPECT_EQ(outcome.changed, std::vector<std::string>{fresh});
        EXPECT_EQ(outcome.unchanged, std::vector<std::string>{done});
        EXPECT_EQ(fixtures::ReadFile(fresh), dryRun ? set : doneBytes);
        EXPECT_EQ(fixtures::ReadFile(done), doneBytes);
        EXPECT_EQ(std::filesystem::last_write_time(done), doneTime);
    }

    // The real run above has changed this file, so it is put back. Otherwise it would count as
    // unchanged, and the cancelled run would have no set to write.
    const std::string fresh = Write("fresh.sts", set);
    const std::string last = Write("last.sts", set);
    std::atomic<bool> cancel = false;
    jobs::RunOptions options;
    options.cancel = &cancel;
    // Asks for the stop once two files are done. The first of them needed no write, so the count
    // of 2 shows that such a set counts as done. options holds the address of cancel, which must
    // outlive the run.
    options.progress = [&](const jobs::Progress& progress) { cancel = progress.done == 2; };
    const BatchOutcome cancelled = jobs::RunBatch({done, fresh, last}, ModifierSettings{}, options);
    EXPECT_EQ(cancelled.result, BatchOutcome::Cancelled);
    EXPECT_EQ(cancelled.DoneCount(), 2u);
    // rfind with position 0 looks at the start of the text alone, so this checks the beginning and
    // leaves the rest open.
    EXPECT_EQ(cancelled.text.rfind("Cancelled after 2 of 3 files. ", 0), 0u) << cancelled.text;
    EXPECT_EQ(fixtures::ReadFile(last), set);
}

// The bad file stands between two good ones: the one before it stays changed, the one after it is
// not reached, and the bad one keeps its bytes.
TEST_F(BatchTest, StopsAtAFileWithoutKeygroups) {
    const Bytes set = MakeSet().Build();
    SetBuilder zeroCount = MakeSet();
    zeroCount.Count(0);
    const struct Case {
        const char* why;
        // The first case still holds both keygroups and has its count set to 0. The second ends at
        // offset 41, one byte short of the count.
        Bytes second;
    } cases[] = {
        {"count byte 0", zeroCount.Build()},
        {"42 bytes: no count byte", Bytes(42, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The pass before has changed this file, so it must be written again for the EXPECT_NE
        // below to mean something.
        const std::string first = Write("first.sts", set);
        const std::string second = Write("second.sts", c.second);
        const std::string third = Write("third.sts", set);

        const BatchOutcome outcome = jobs::RunBatch({first, second, third}, ModifierSettings{});
        EXPECT_EQ(outcome.result, BatchOutcome::NoKeygroups);
        EXPECT_EQ(outcome.path, second);
        EXPECT_EQ(jobs::OutcomeText(outcome),
                  "The file " + second +
                      " Could not be proccessed. It has no keygroups. Operation aborted");
        EXPECT_NE(fixtures::ReadFile(first), set);
        EXPECT_EQ(fixtures::ReadFile(second), c.second);
        EXPECT_EQ(fixtures::ReadFile(third), set);
    }
}

TEST_F(BatchTest, StopsAtAFileThatCannotBeOpenedForUpdate) {
    const Bytes set = MakeSet().Build();
    // A folder in place of the file cannot be opened for update, not even by an administrator.
    std::filesystem::create_directory(m_dir.Path() / "folder.sts");
    const struct Case {
        const char* why;
        std::string path;
    } cases[] = {
        {"missing file", m_dir.File("missing.sts")},
        {"under a missing folder", m_dir.File("nowhere/a.sts")},
        {"not writable", m_dir.File("folder.sts")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string first = Write("first.sts", set);
        const std::string third = Write("third.sts", set);

        // The path that fails is in the middle again, so what comes before and after it can be
        // checked. The text expected for this failure names no file.
        const BatchOutcome outcome = jobs::RunBatch({first, c.path, third}, ModifierSettings{});
        EXPECT_EQ(outcome.result, BatchOutcome::OpenFailed);
        EXPECT_EQ(jobs::OutcomeText(outcome),
                  "Could not open one of the .sts files you specified\n");
        EXPECT_NE(fixtures::ReadFile(first), set);
        EXPECT_EQ(fixtures::ReadFile(third), set);
    }
    // Opening for update must not create what is missing, or a mistyped path would leave a new
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing.sts")));
}

// Uses 1001 paths, one more than a thousand, and looks at both ends of the list: a limit at a
// thousand would leave the last file without its volume.
TEST_F(BatchTest, MoreThanAThousandPathsAreProcessedWhole) {
    SetBuilder builder;
    builder.AddKeygroup({kKick, "", "", ""});
    std::vector<std::string> paths;
    for (int i = 0; i < 1001; ++i) {
        paths.push_back(Write("s" + std::to_string(i) + ".sts", builder.Build()));
    }
    // With one switch on, each set needs a single byte written, and no names are inserted.
    ModifierSettings settings = AllOff();
    settings.mainVolumeOn = true;
    settings.mainVolume = 42;
    ASSERT_EQ(jobs::RunBatch(paths, settings).result, BatchOutcome::Completed);
    EXPECT_EQ(fixtures::ReadFile(paths.front())[sts::kMainVolumeOffset], 42);
    EXPECT_EQ(fixtures::ReadFile(paths.back())[sts::kMainVolumeOffset], 42);
}

}  // namespace
