// The commit path called directly on what only POSIX systems have: a symbolic link to nothing
// where a new file would go, and the lock as another process sees it through flock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "store/NewFile.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"
#include "sts/Access.h"
#include "sts/File.h"
#include "support/Limited.h"
#include "support/Listing.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using ststest::Listing;

TEST(StorePosix, DigestsTellFilesOfOtherBytesApartAndNeverReadWhatIsNoRegularFile) {
    fixtures::TempDir dir;
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(fixtures::WriteFile(dir.File(name), bytes));
    };
    // Over more than one block of the read, and two files that differ only in their last byte.
    Bytes bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    write("a.wav", bytes);
    write("same.wav", bytes);
    bytes.back() ^= 1;
    write("last.wav", bytes);
    write("empty.wav", {});
    fs::create_symlink(dir.File("a.wav"), dir.Path() / "link.wav");
    ASSERT_EQ(mkfifo(dir.File("fifo.wav").c_str(), 0600), 0);

    const std::optional<store::FileDigest> a = store::DigestOf(dir.File("a.wav"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size, 200000);
    EXPECT_EQ(store::DigestOf(dir.File("same.wav")), a);
    EXPECT_EQ(store::DigestOf(dir.File("link.wav")), a);  // links followed, as SameBytes does
    EXPECT_NE(store::DigestOf(dir.File("last.wav")), a);
    EXPECT_TRUE(store::DigestOf(dir.File("empty.wav")));
    // A FIFO would block a reader; neither it nor a folder nor nothing is read.
    EXPECT_FALSE(store::DigestOf(dir.File("fifo.wav")));
    EXPECT_FALSE(store::DigestOf(dir.Path().string()));
    EXPECT_FALSE(store::DigestOf(dir.File("none.wav")));
}

TEST(StorePosix, ANewFileIsNeverMadeThroughADanglingLink) {
    fixtures::TempDir dir;
    fs::create_symlink(dir.File("nowhere.sts"), dir.Path() / "copy.sts");
    store::BatchCommit flush;
    const store::FileStatus status =
        store::CreateNewFile(dir.File("copy.sts"), Bytes(496, 1), flush);
    EXPECT_TRUE(status.exists) << status.reason;
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "copy.sts"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"copy.sts"}));
}

TEST(StorePosix, ASetStaysLockedAndAsItWasUntilItsBatchCommits) {
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    // Zone 2 of keygroup 1 is empty: a name written there changes the set's length.
    const Bytes before =
        fixtures::SetBuilder().AddKeygroup({"C:/Samples/kick.wav", "", "", ""}).Build();
    fixtures::WriteFile(set, before);
    const auto otherProgramGetsTheLock = [&] {
        return ststest::RunInChild([&] {
            const int fd = ::open(set.c_str(), O_RDWR);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        });
    };
    store::BatchCommit batch;
    {
        store::FileStatus status;
        store::WorkingCopy copy = store::WorkingCopy::Open(set, status);
        ASSERT_TRUE(copy.IsOpen()) << status.reason;
        ASSERT_EQ(sts::WriteZoneName(copy.Stream(), 1, 2, "/s/snare.wav"), 1);
        ASSERT_TRUE(copy.Commit(batch).ok);
    }
    // Staged: the new file is written beside the set, which the batch holds as it was.
    EXPECT_EQ(otherProgramGetsTheLock(), 0);
    EXPECT_EQ(fixtures::ReadFile(set), before);
    ASSERT_TRUE(batch.Complete().ok);
    EXPECT_EQ(otherProgramGetsTheLock(), 1);
    sts::File file = sts::File::Open(set, "rb");
    EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 2), "/s/snare.wav");
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"set.sts"}));
}

}  // namespace
