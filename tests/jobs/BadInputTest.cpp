// What each kind of bad input gets from the batch and the adder: the outcome, and the state of
// the file afterwards. Each row runs in a child process, which drops its privileges when the
// row needs a file that an ordinary user cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "jobs/NameSets.h"
#include "jobs/PathJobs.h"
#include "support/Limited.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;
using jobs::AddOutcome;
using jobs::BatchOutcome;

// Says how Prepare lays out the input. Bytes and ReadOnly write the row's bytes, while Missing and
// Folder ignore them, so those rows give an empty list.
enum class Kind { Bytes, Missing, Folder, ReadOnly };
// The file is compared with what was read right after Prepare. Changed asks for some difference
// and does not say which.
enum class After { Untouched, Changed };

// One bad input with the results expected from two separate runs, the batch's and the adder's,
// each on a freshly laid out file.
struct Row {
    const char* input;
    Kind kind;
    Bytes bytes;
    BatchOutcome::Result batch;
    After batchAfter;
    AddOutcome::Result add;
    After addAfter;
};

// Runs the job in a child, as an ordinary user when asked and the test runs as root, so that
// permissions hold.
int InChild(bool ordinaryUser, const std::function<int()>& job) {
    // The job's int is what comes back from the child. Objects the job fills in belong to the
    // child process, so the parent cannot look at them afterwards.
    return ststest::RunInChild([&] {
        // Root ignores permission bits, so a read-only file would open. Once root has called
        // setuid there is no way back, which is why it happens in the child: the parent keeps its
        // rights for the next row. If the change fails, 254 is returned before the job runs, so
        // the job is not run as root by mistake.
        if (ordinaryUser && geteuid() == 0 && setuid(65534) != 0) {
            return 254;
        }
        return job();
    });
}

// Takes the builder by value, so the count is set on a copy. In Rows, twoEmpty is given a count of
// 0 this way and can still serve the later row that asks for 5.
Bytes WithCount(SetBuilder builder, int count) {
    return builder.Count(count).Build();
}

std::vector<Row> Rows() {
    // A sound set with one named and one empty keygroup. It is used for the read-only row, where
    // the permissions should be what stops both jobs.
    SetBuilder plain;
    plain.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}).AddEmptyKeygroups(1);
    SetBuilder twoEmpty;
    twoEmpty.AddEmptyKeygroups(2);
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup({"C:/Samples/kick.wav", "", "", ""}).AddEmptyKeygroups(1);
    SetBuilder strayPair;  // keygroup 2 is found inside keygroup 1's name, and looks empty
    // The name is 15 bytes: a zero, the two letters and twelve zeros. It is put together from
    // std::string pieces because a plain literal would end at its first zero.
    strayPair.AddKeygroup({std::string(1, '\0') + "CW" + std::string(12, '\0'), "", "", ""})
        .Records(2);
    SetBuilder pastTheEnd;
    pastTheEnd.AddKeygroup({std::string(40, 'n'), "", "", ""}, {});
    Bytes cut = pastTheEnd.Build();
    cut[static_cast<std::size_t>(pastTheEnd.ZoneOffset(1, 1))] = 200;  // 200 bytes, 40 present
    // With the end cut off, a reader that believed the length of 200 would go 160 bytes beyond the
    // 40 that are left.
    cut.resize(cut.size() - 12);
    // Where char is signed, 0xFF read into a plain char equals EOF, so a copy loop that tests for
    // EOF that way would stop inside this tail.
    SetBuilder ffTail;
    ffTail.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}, Bytes(6, 0xFF)).AddEmptyKeygroups(1);
    Bytes text(300, 'x');  // not a set, but byte 42 is not 0
    // These 55 characters replace the first of the 300 x's. Byte 42 becomes the space after
    // "sample", which is 32, so a reader that looked at the count byte alone would see 32
    // keygroups.
    std::string words = "These are notes about a song, not a sample set at all. ";
    std::copy(words.begin(), words.end(), text.begin());

    // Two rows part the jobs: the batch completes the stray pair and the overlong zone length,
    // while the adder gives up on both and leaves the file alone. The 42-byte file ends at offset
    // 41, just before the count byte. It has no tag either, yet is reported as having no
    // keygroups, so the missing count comes before the missing tag. The list is built in order, so
    // Records(5), which alters twoEmpty itself, comes after the row with a count of 0.
    return {
        {"a missing file",
         Kind::Missing,
         {},
         BatchOutcome::OpenFailed,
         After::Untouched,
         AddOutcome::OpenFailed,
         After::Untouched},
        {"a read-only file", Kind::ReadOnly, plain.Build(), BatchOutcome::OpenFailed,
         After::Untouched, AddOutcome::OpenFailed, After::Untouched},
        {"a folder in place of the file",
         Kind::Folder,
         {},
         BatchOutcome::OpenFailed,
         After::Untouched,
         AddOutcome::OpenFailed,
         After::Untouched},
        {"an empty file",
         Kind::Bytes,
         {},
         BatchOutcome::NoKeygroups,
         After::Untouched,
         AddOutcome::NotEnoughKeygroups,
         After::Untouched},
        {"a file of 42 bytes", Kind::Bytes, Bytes(42, 1), BatchOutcome::NoKeygroups,
         After::Untouched, AddOutcome::NotEnoughKeygroups, After::Untouched},
        {"a count of 0", Kind::Bytes, WithCount(twoEmpty, 0), BatchOutcome::NoKeygroups,
         After::Untouched, AddOutcome::NotEnoughKeygroups, After::Untouched},
        {"a count above the markers present", Kind::Bytes, WithCount(twoEmpty.Records(5), 5),
         BatchOutcome::Completed, After::Changed, AddOutcome::Completed, After::Changed},
        {"no tag", Kind::Bytes, noTag.Build(), BatchOutcome::NotASet, After::Untouched,
         AddOutcome::NotASet, After::Untouched},
        {"a stray CW pair", Kind::Bytes, WithCount(strayPair, 2), BatchOutcome::Completed,
         After::Changed, AddOutcome::WriteFailed, After::Untouched},
        {"a zone length that runs past the end", Kind::Bytes, cut, BatchOutcome::Completed,
         After::Changed, AddOutcome::NotEnoughKeygroups, After::Untouched},
        {"a tail holding 0xFF bytes", Kind::Bytes, ffTail.Build(), BatchOutcome::Completed,
         After::Changed, AddOutcome::Completed, After::Changed},
        {"a file that is not a set, with a non-zero byte 42", Kind::Bytes, text,
         BatchOutcome::NotASet, After::Untouched, AddOutcome::NotASet, After::Untouched},
        {"a wave file", Kind::Bytes, ststest::WaveFile(), BatchOutcome::NotASet, After::Untouched,
         AddOutcome::NotASet, After::Untouched},
    };
}

// Lays the row's input out at path.
void Prepare(const Row& row, const std::string& path) {
    // Clears what the row before left, which may be a folder or a read-only file that could not be
    // written over. A path that does not exist is no error to remove_all.
    std::error_code ignored;
    fs::remove_all(path, ignored);
    if (row.kind == Kind::Folder) {
        fs::create_directory(path);
    } else if (row.kind != Kind::Missing) {
        fixtures::WriteFile(path, row.bytes);
        if (row.kind == Kind::ReadOnly) {
            // Comes after the write, since an ordinary user could not write the file once its mode
            // is 0444.
            chmod(path.c_str(), 0444);
        }
    }
}

TEST(BadInput, TheBatchAndTheAdderStopOrGoOnAsEachInputNeeds) {
    fixtures::TempDir dir;
    chmod(dir.Path().c_str(), 0777);  // an ordinary user may reach it
    const std::string path = dir.File("set.sts");
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.input);
        Prepare(row, path);
        // Read once for both jobs, because the second Prepare lays out the same input again.
        const Bytes before = fixtures::ReadFile(path);
        const bool ordinaryUser = row.kind == Kind::ReadOnly;
        // The child hands back just the result. Texts, paths and run records are checked by the
        // next test, which runs its jobs in this process.
        const int batch = InChild(
            ordinaryUser, [&] { return jobs::RunBatch({path}, jobs::ModifierSettings{}).result; });
        EXPECT_EQ(batch, row.batch);
        // Both sides are bools, so a row marked Changed fails when the file stayed the same, just
        // as an Untouched row fails when it differs.
        EXPECT_EQ(fixtures::ReadFile(path) == before, row.batchAfter == After::Untouched);

        // The batch may have changed the file, and the adder must start from the row's own input.
        Prepare(row, path);
        const int add = InChild(
            ordinaryUser, [&] { return jobs::AddSamples(path, {"C:\\Samples\\a.wav"}).result; });
        EXPECT_EQ(add, row.add);
        EXPECT_EQ(fixtures::ReadFile(path) == before, row.addAfter == After::Untouched);
    }
}

// Runs five jobs on three inputs, 15 pairs in all, and expects the same end, the job's own wording
// around a shared reason, and the same bytes afterwards.
TEST(BadInput, AFileThatIsNoSetIsRefusedUntouchedByEveryJobThatWritesSets) {
    fixtures::TempDir dir;
    const std::string path = dir.File("take1.sts");
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup({"C:/Samples/kick.wav", "", "", ""});
    SetBuilder two;
    two.AddEmptyKeygroups(2);
    Bytes cut = two.Build();
    // Keeps the bytes up to where keygroup 2's record would begin, so the set still counts two
    // keygroups but holds one record.
    cut.resize(static_cast<std::size_t>(two.RecordOffset(2)));  // keygroup 2's record is missing
    const struct Input {
        const char* what;
        Bytes bytes;
        // The words expected between the brackets of the job's text. For relink on the wave file
        // the whole text is "The file <path> is not a sample set (it is a wave file). It was left
        // as it was".
        std::string reason;
    } inputs[] = {
        {"a one-second stereo wave file", ststest::WaveFile(), "it is a wave file"},
        {"a set without its tag", noTag.Build(), "it has no \"CWDT\" tag"},
        {"a set whose records are cut off", cut, "its keygroup records run past its end"},
    };
    // Each job on the file: how the runner ended the set, and the text the job shows.
    struct Ran {
        jobs::SetRun::End end;
        std::string text;
    };
    const struct Job {
        const char* name;
        // The functions hold path by reference and read the file when they are called, so one
        // table serves all three inputs.
        std::function<Ran()> run;
        std::string textStart;  // then the reason, then textEnd
        std::string textEnd;
    } jobsToRun[] = {
        {"modify",
         [&] {
             const BatchOutcome outcome = jobs::RunBatch({path}, jobs::ModifierSettings{});
             EXPECT_EQ(outcome.result, BatchOutcome::NotASet);
             EXPECT_EQ(outcome.reason, "");  // the text says why, as for no keygroups
             // at(0) throws if the run recorded no set, which gtest reports as a failure instead
             // of reading beyond the vector.
             return Ran{outcome.batch.sets.at(0).end, outcome.text};
         },
         "The file " + path + " Could not be proccessed. It is not a sample set (",
         "). Operation aborted"},
        {"modify, dry run",
         [&] {
             // A dry run has to refuse the file with the same words as a real one, or it would
             // promise a change that the real run then turns down.
             const BatchOutcome outcome =
                 jobs::RunBatch({path}, jobs::ModifierSettings{}, {.dryRun = true});
             return Ran{outcome.batch.sets.at(0).end, outcome.text};
         },
         "The file " + path + " Could not be proccessed. It is not a sample set (",
         "). Operation aborted"},
        {"add",
         [&] {
             const AddOutcome outcome = jobs::AddSamples(path, {"C:\\Samples\\a.wav"});
             EXPECT_EQ(outcome.result, AddOutcome::NotASet);
             EXPECT_EQ(outcome.path, path);
             // No keygroup may be reported as filled when the file was refused.
             EXPECT_TRUE(outcome.keygroups.empty());
             return Ran{outcome.batch.sets.at(0).end, outcome.text};
         },
         "The .sts file " + path + " is not a sample set (", "). No samples were added"},
        {"relink",
         [&] {
             const jobs::RelinkRun run = jobs::RelinkSets({path}, "C:/Samples", "/srv/samples");
             // Here and in the name job the text comes from FailureText on the set's own record,
             // whereas modify and add carry a text in their outcome.
             return Ran{run.batch.sets.at(0).end, jobs::FailureText(run.batch.sets.at(0))};
         },
         "The file " + path + " is not a sample set (", "). It was left as it was"},
        {"name",
         [&] {
             const jobs::BatchRun run = jobs::NameSets({path});
             return Ran{run.sets.at(0).end, jobs::FailureText(run.sets.at(0))};
         },
         "The file " + path + " is not a sample set (", "). It was left as it was"},
    };
    for (const Input& input : inputs) {
        for (const Job& job : jobsToRun) {
            SCOPED_TRACE(std::string(job.name) + " on " + input.what);
            // Written anew for each job, so that one job damaging the file cannot make the next
            // one fail too.
            ASSERT_TRUE(fixtures::WriteFile(path, input.bytes));
            const Ran ran = job.run();
            EXPECT_EQ(ran.end, jobs::SetRun::NotASet);
            EXPECT_EQ(ran.text, job.textStart + input.reason + job.textEnd);
            EXPECT_EQ(fixtures::ReadFile(path), input.bytes);
        }
    }
}

// The batch does not roll back: the set before the wave file keeps its changes, and the one after
// it is not reached.
TEST(BadInput, AStopAtAFileThatIsNoSetKeepsTheFilesBeforeItAndLeavesTheRest) {
    fixtures::TempDir dir;
    SetBuilder set;
    set.AddKeygroup({"C:/Samples/kick.wav", "", "", ""});
    const std::vector<std::string> paths{dir.File("a.sts"), dir.File("take1.wav"),
                                         dir.File("c.sts")};
    ASSERT_TRUE(fixtures::WriteFile(paths[0], set.Build()));
    ASSERT_TRUE(fixtures::WriteFile(paths[1], ststest::WaveFile()));
    ASSERT_TRUE(fixtures::WriteFile(paths[2], set.Build()));
    const BatchOutcome outcome = jobs::RunBatch(paths, jobs::ModifierSettings{});
    EXPECT_EQ(outcome.result, BatchOutcome::NotASet);
    EXPECT_EQ(outcome.path, paths[1]);
    EXPECT_EQ(outcome.changed, std::vector<std::string>{paths[0]});
    EXPECT_NE(fixtures::ReadFile(paths[0]), set.Build());
    EXPECT_EQ(fixtures::ReadFile(paths[1]), ststest::WaveFile());
    EXPECT_EQ(fixtures::ReadFile(paths[2]), set.Build());
    // One record for the set that was done and one for the file that stopped the batch; the third
    // path gets none.
    EXPECT_EQ(outcome.batch.sets.size(), 2u);
}

// The name is 19 bytes, so what lies behind zone 2 has to move 19 bytes towards the end without
// losing or altering a byte.
TEST(BadInput, ATailOfFFBytesMovesWhole) {
    SetBuilder before;
    before.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}, Bytes(6, 0xFF)).AddEmptyKeygroups(1);
    SetBuilder after;  // zone 1's name copied into zone 2, the tail behind it as it was
    after.AddKeygroup({"C:/Samples/kick.wav", "C:/Samples/kick.wav", "", ""}, Bytes(6, 0xFF))
        .AddEmptyKeygroups(1);
    fixtures::TempDir dir;
    const std::string path = dir.File("set.sts");
    fixtures::WriteFile(path, before.Build());
    jobs::ModifierSettings copyOnly;
    // zone2IndOutOn is left out on purpose: the copy into zone 2 depends on that switch, which is
    // on by default.
    copyOnly.mainVolumeOn = copyOnly.indOutVolumeOn = copyOnly.mainIndOutOn = false;
    copyOnly.zone1IndOutOn = copyOnly.zone3IndOutOn = copyOnly.zone4IndOutOn = false;
    copyOnly.zone2IndOut = 13;  // leaves zone 2's output byte alone
    ASSERT_EQ(jobs::RunBatch({path}, copyOnly).result, BatchOutcome::Completed);
    EXPECT_EQ(fixtures::ReadFile(path), after.Build());
}

TEST(BadInput, ASetPathHoldingANulByteNamesNoFile) {
    // Only a damaged settings file can hand Mellish such a path; its first part names another
    // file, which must not be opened in its place.
    fixtures::TempDir dir;
    SetBuilder builder;
    builder.AddEmptyKeygroups(2);
    // A real set with room for a sample stands at the first part of the path, so opening it by
    // mistake would show as a different result or changed bytes.
    fixtures::WriteFile(dir.File("set.sts"), builder.Build());
    // A call that takes a C string sees this path end at the zero byte, which leaves exactly the
    // name of the set written above.
    const std::string path = dir.File("set.sts") + std::string(1, '\0') + "garbage";
    const AddOutcome outcome = jobs::AddSamples(path, {"C:\\Samples\\a.wav"});
    EXPECT_EQ(outcome.result, AddOutcome::OpenFailed);
    EXPECT_EQ(fixtures::ReadFile(dir.File("set.sts")), builder.Build());
}

TEST(BadInput, ASetThatCannotBeCreatedInAReadOnlyFolderIsReportedAndSkipped) {
    fixtures::TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    fs::create_directory(dir.File("locked"));
    fixtures::WriteFile(dir.File("locked/xxxxxxxxxxxy.sts"), fixtures::MakeTemplate());
    // Locked after the template is in place. Mode 0555 still lets the child list and read the
    // folder, but not create a file in it.
    chmod(dir.File("locked").c_str(), 0555);
    const int result = InChild(true, [&] {
        const jobs::CreateOutcome outcome =
            jobs::CreateSetFromWave(dir.File("locked/kick.wav"), dir.File("locked"));
        // The outcome exists only in the child, so both checks are made there and folded into 0 or
        // 1. A failed change of user gives 254 and fails the test as well.
        return outcome.result == jobs::CreateOutcome::SetNotCreated &&
                       outcome.text == "Could not create the file " + dir.File("locked/kick.sts")
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(dir.File("locked/kick.sts")));
}

}  // namespace
