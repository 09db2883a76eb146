// The commit path's promises, through the jobs that use it: links, mode and owner kept, hard links
// never split, only regular files opened, one job per set, nothing stray left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"
#include "sts/Access.h"
#include "sts/File.h"
#include "support/Limited.h"
#include "support/Listing.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;
using ststest::Listing;

// A set whose zone 2 of keygroup 1 is empty, so Valdry's defaults copy zone 1 into it (a change
// of length), and eight empty keygroups for Mellish.
Bytes GrowableSet() {
    return SetBuilder()
        .AddKeygroup({"C:/Samples/kick.wav", "", "", ""})
        .AddEmptyKeygroups(8)
        .Build();
}

// Only volumes: a change that keeps the length.
jobs::ModifierSettings VolumesOnly() {
    jobs::ModifierSettings settings;
    settings.mainIndOutOn = settings.zone1IndOutOn = settings.zone2IndOutOn = false;
    settings.zone3IndOutOn = settings.zone4IndOutOn = false;
    settings.mainVolume = 42;
    return settings;
}

struct stat StatOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

TEST(CommitPromise, ASetReachedThroughALinkIsChangedAtItsTargetAndTheLinkStays) {
    for (const bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "a change of length" : "a change in place");
        fixtures::TempDir dir;
        fs::create_directory(dir.Path() / "library");
        const std::string target = dir.File("library/set.sts");
        fixtures::WriteFile(target, GrowableSet());
        fs::create_symlink("library/set.sts", dir.Path() / "link.sts");
        const jobs::BatchOutcome outcome = jobs::RunBatch(
            {dir.File("link.sts")}, growing ? jobs::ModifierSettings{} : VolumesOnly());
        ASSERT_EQ(outcome.result, jobs::BatchOutcome::Completed) << outcome.text;
        EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.sts"));
        EXPECT_EQ(fs::read_symlink(dir.Path() / "link.sts"), "library/set.sts");
        EXPECT_NE(fixtures::ReadFile(target), GrowableSet());
        EXPECT_EQ(Listing(dir.Path() / "library"), std::vector<std::string>{"set.sts"});
    }
}

TEST(CommitPromise, ModeOwnerAndGroupStayWhenTheSetIsReplacedWhole) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another owner needs root";
    }
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    fixtures::WriteFile(set, GrowableSet());
    ASSERT_EQ(::chmod(set.c_str(), 0640), 0);
    ASSERT_EQ(::chown(set.c_str(), 65534, 65534), 0);
    const ino_t before = StatOf(set).st_ino;
    ASSERT_TRUE(jobs::RunBatch({set}, jobs::ModifierSettings{}).Done());
    const struct stat after = StatOf(set);
    EXPECT_NE(after.st_ino, before) << "the change of length should have renamed a new file in";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
}

TEST(CommitPromise, ASetWithHardLinksIsChangedInPlaceOrRefusedNeverSplit) {
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    const std::string other = dir.File("other-name.sts");
    fixtures::WriteFile(set, GrowableSet());
    ASSERT_EQ(::link(set.c_str(), other.c_str()), 0);

    // A change that keeps the length is one write in place: both names see it.
    ASSERT_TRUE(jobs::RunBatch({set}, VolumesOnly()).Done());
    EXPECT_EQ(fixtures::ReadFile(other), fixtures::ReadFile(set));
    EXPECT_NE(fixtures::ReadFile(set), GrowableSet());

    // A change of length would need a new file under one name only: refused, both left alone.
    const Bytes kept = fixtures::ReadFile(set);
    const jobs::BatchOutcome batch = jobs::RunBatch({set}, jobs::ModifierSettings{});
    EXPECT_EQ(batch.result, jobs::BatchOutcome::WriteFailed);
    EXPECT_NE(batch.reason.find("hard links"), std::string::npos) << batch.reason;
    const jobs::AddOutcome add = jobs::AddSamples(set, {"/s/a.wav"});
    EXPECT_EQ(add.result, jobs::AddOutcome::CommitFailed);
    EXPECT_EQ(fixtures::ReadFile(set), kept);
    EXPECT_EQ(StatOf(set).st_ino, StatOf(other).st_ino);
    EXPECT_EQ(StatOf(set).st_nlink, 2u);
}

TEST(CommitPromise, OnlyRegularFilesAreOpenedAndNothingWaitsOnAFifo) {
    fixtures::TempDir dir;
    const std::string fifo = dir.File("pipe.sts");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.Path() / "folder.sts");
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    // Each refusal is at once; a job that opened the FIFO would wait here for ever.
    for (const std::string& path : {fifo, dir.File("folder.sts"), std::string("/dev/urandom")}) {
        SCOPED_TRACE(path);
        const jobs::BatchOutcome batch = jobs::RunBatch({path}, jobs::ModifierSettings{});
        EXPECT_EQ(batch.result, jobs::BatchOutcome::OpenFailed);
        EXPECT_NE(batch.reason.find("not a"), std::string::npos) << batch.reason;
        EXPECT_EQ(jobs::AddSamples(path, {"/s/a.wav"}).result, jobs::AddOutcome::OpenFailed);
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(store::ReadRegularFile(path, bytes).ok);
    }
    // A FIFO where a new set would go, and a FIFO as the template.
    EXPECT_EQ(jobs::CreateSetFromWave(dir.File("pipe.wav"), dir.Path().string()).result,
              jobs::CreateOutcome::SetNotCreated);
    fixtures::TempDir other;
    ASSERT_EQ(::mkfifo(other.File(jobs::kTemplateName).c_str(), 0644), 0);
    EXPECT_EQ(jobs::CreateSetFromWave(dir.File("a.wav"), other.Path().string()).result,
              jobs::CreateOutcome::TemplateMissing);
    EXPECT_FALSE(fs::exists(dir.File("a.sts")));
}

TEST(CommitPromise, ASecondJobWaitsForTheFirstOrStopsSayingTheSetIsInUse) {
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    fixtures::WriteFile(set, GrowableSet());
    // Another program holds the lock for half a second.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ststest::Child holder([&] {
        const int fd = ::open(set.c_str(), O_RDWR);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::usleep(500 * 1000);
        return 0;
    });
    char signal;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    const jobs::BatchOutcome quick = jobs::RunBatch({set}, VolumesOnly(), {.lockWaitMs = 50});
    EXPECT_EQ(quick.result, jobs::BatchOutcome::InUse);
    EXPECT_NE(quick.text.find("is in use by another program"), std::string::npos);
    EXPECT_EQ(jobs::AddSamples(set, {"/s/a.wav"}, {.lockWaitMs = 50}).result,
              jobs::AddOutcome::InUse);
    EXPECT_EQ(fixtures::ReadFile(set), GrowableSet());
    // A job that may wait long enough runs once the lock is let go.
    EXPECT_TRUE(jobs::RunBatch({set}, VolumesOnly(), {.lockWaitMs = 5000}).Done());
    holder.Wait();
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(CommitPromise, JobsStartedTogetherOnOneSetLoseNoUpdate) {
    // Eight processes each add one sample to the same set at once: every sample ends up in it.
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    fixtures::WriteFile(set, SetBuilder().AddEmptyKeygroups(8).Build());
    std::vector<ststest::Child> children;
    children.reserve(8);
    for (int i = 0; i < 8; ++i) {
        children.emplace_back([&set, i] {
            return jobs::AddSamples(set, {"/s/wave" + std::to_string(i) + ".wav"},
                                    {.lockWaitMs = 20000})
                           .Done()
                       ? 0
                       : 1;
        });
    }
    for (ststest::Child& child : children) {
        EXPECT_EQ(child.Wait(), 0);
    }
    sts::File file = sts::File::Open(set, "rb");
    std::vector<std::string> names;
    for (int k = 1; k <= 8; ++k) {
        names.push_back(sts::ReadZoneName(file.get(), k, 1));
    }
    std::sort(names.begin(), names.end());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(names[static_cast<std::size_t>(i)], "/s/wave" + std::to_string(i) + ".wav");
    }
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"set.sts"});
}

TEST(CommitPromise, WhatAKilledJobLeftBesideASetGoesAndNeverBlocksIt) {
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    fixtures::WriteFile(set, GrowableSet());
    // Files killed jobs left, under this version's names and an earlier one's.
    const auto leftover = [&](const std::string& name) {
        fixtures::WriteFile(dir.File(name), Bytes(10, 0x77));
        fs::last_write_time(dir.Path() / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    leftover(".stskit-0123456789");
    leftover("set.sts.stskit-tmp");
    ASSERT_TRUE(jobs::RunBatch({set}, VolumesOnly()).Done());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"set.sts"});

    // Anything else that has such a name is left alone and never written: a link elsewhere, or
    // a file in use.
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    const std::string victim = dir.File("victim");
    fixtures::WriteFile(victim, Bytes(3, 0x01));
    fs::create_symlink(victim, dir.Path() / ".stskit-abcdefghij");
    fs::create_symlink(victim, dir.Path() / "new.sts.stskit-tmp");
    EXPECT_TRUE(jobs::CreateSetFromWave(dir.File("new.wav"), dir.Path().string()).Done());
    ASSERT_TRUE(jobs::RunBatch({set}, VolumesOnly()).Done());
    EXPECT_EQ(fixtures::ReadFile(victim), Bytes(3, 0x01));
    EXPECT_EQ(Listing(dir.Path()),
              (std::vector<std::string>{".stskit-abcdefghij", "new.sts", "new.sts.stskit-tmp",
                                        "set.sts", "victim", jobs::kTemplateName}));
}

TEST(CommitPromise, ASetWithTheLongestNameItsFolderAllowsCanChangeLength) {
    fixtures::TempDir dir;
    // 255 bytes: the most a name may have on most file systems; the file beside the set has a
    // short name of its own whatever the set's.
    const std::string set = dir.File(std::string(251, 'k') + ".sts");
    fixtures::WriteFile(set, GrowableSet());
    const jobs::AddOutcome outcome = jobs::AddSamples(set, {"/s/snare.wav"});
    ASSERT_TRUE(outcome.Done()) << outcome.text << ": " << outcome.reason;
    sts::File file = sts::File::Open(set, "rb");
    EXPECT_EQ(sts::ReadZoneName(file.get(), 2, 1), "/s/snare.wav");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{std::string(251, 'k') + ".sts"});
}

TEST(CommitPromise, ABatchCommitsInChunksWithinTheOpenFileLimit) {
    fixtures::TempDir dir;
    std::vector<std::string> sets;
    for (int i = 0; i < 100; ++i) {
        sets.push_back(dir.File("s" + std::to_string(i) + ".sts"));
        fixtures::WriteFile(sets.back(), GrowableSet());
    }
    // Each set is replaced whole: two files held open for it until its chunk is committed.
    const int failed = ststest::RunLimited(ststest::Limit::OpenFiles, 64, [&] {
        return jobs::RunBatch(sets, jobs::ModifierSettings{}).Done() ? 0 : 1;
    });
    EXPECT_EQ(failed, 0);
    for (const std::string& set : sets) {
        sts::File file = sts::File::Open(set, "rb");
        ASSERT_TRUE(file);
        EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 2), "C:/Samples/kick.wav") << set;
    }
}

TEST(CommitPromise, ANewSetNeverTakesTheFileOfANameThatDiffersOnlyInCase) {
    fixtures::TempDir dir;
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    const Bytes mine = GrowableSet();
    fixtures::WriteFile(dir.File("a.sts"), mine);
    if (fs::exists(dir.File("A.sts"))) {
        GTEST_SKIP() << "the file system ignores case";
    }
    // The first A.sts is made by the batch itself, after its look at the folder.
    const std::vector<jobs::CreateOutcome> outcomes =
        jobs::ConvertWaves({dir.File("A.wav"), dir.File("A.wav")}, dir.Path().string());
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].Done()) << outcomes[1].text << ": " << outcomes[1].reason;
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), mine);
    EXPECT_TRUE(fs::exists(dir.File("A.sts")));
}

TEST(CommitPromise, CorvaneRefusesASetThatWouldReplaceItsWaveOrTheTemplate) {
    fixtures::TempDir dir;
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    const Bytes song = GrowableSet();
    fixtures::WriteFile(dir.File("song.sts"), song);
    const struct Case {
        std::string wave;
        std::string text;
    } cases[] = {
        {dir.File("song.sts"),
         "The set for " + dir.File("song.sts") + " would replace that file itself"},
        {dir.File("xxxxxxxxxxxy.wav"), "The set for " + dir.File("xxxxxxxxxxxy.wav") +
                                           " would replace the template " +
                                           dir.File(jobs::kTemplateName)},
    };
    const std::vector<jobs::CreateOutcome> outcomes = jobs::ConvertWaves(
        {cases[0].wave, cases[1].wave, dir.File("next.wav")}, dir.Path().string());
    ASSERT_EQ(outcomes.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(outcomes[i].result, jobs::CreateOutcome::PathRefused);
        EXPECT_EQ(outcomes[i].text, cases[i].text + ". No set was made for it");
    }
    EXPECT_TRUE(outcomes[2].Done());
    EXPECT_EQ(fixtures::ReadFile(dir.File("song.sts")), song);
    EXPECT_EQ(fixtures::ReadFile(dir.File(jobs::kTemplateName)), fixtures::MakeTemplate());
}

TEST(CommitPromise, CorvaneWritesNothingThroughADanglingLink) {
    fixtures::TempDir dir;
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    fs::create_symlink(dir.File("nowhere/elsewhere.sts"), dir.Path() / "kick.sts");
    const jobs::CreateOutcome outcome =
        jobs::CreateSetFromWave(dir.File("kick.wav"), dir.Path().string());
    EXPECT_EQ(outcome.result, jobs::CreateOutcome::SetNotCreated);
    EXPECT_NE(outcome.reason.find("link to a file that does not exist"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "kick.sts"));
    EXPECT_FALSE(fs::exists(dir.Path() / "nowhere"));
}

}  // namespace
