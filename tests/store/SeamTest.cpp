// The commit path called directly, with nothing but the standard library around it, so the same
// cases run on POSIX systems and on Windows: the lock, a change in place, a whole replacement,
// new sets and the refusal of a folder or a device.
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "store/CreateSet.h"
#include "store/NewFile.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"
#include "sts/Stream.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes bytes at offset through the working copy's stream.
void Put(store::WorkingCopy& copy, long offset, const Bytes& bytes) {
    std::FILE* stream = copy.Stream();
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, offset, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream), bytes.size());
}

store::WorkingCopy OpenOrFail(const std::string& path) {
    store::FileStatus status;
    store::WorkingCopy copy = store::WorkingCopy::Open(path, status, {.waitMs = 0});
    EXPECT_TRUE(copy.IsOpen()) << status.reason;
    return copy;
}

class StoreSeam : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_set = m_dir.File("set.sts");
        for (std::size_t i = 0; i < m_before.size(); ++i) {
            m_before[i] = static_cast<unsigned char>(i * 7);
        }
        ASSERT_TRUE(fixtures::WriteFile(m_set, m_before));
    }

    fixtures::TempDir m_dir;
    std::string m_set;
    Bytes m_before = Bytes(10000);
};

TEST_F(StoreSeam, ASetHeldByOneJobIsInUseForTheNextUntilItLetsGo) {
    {
        store::WorkingCopy first = OpenOrFail(m_set);
        store::FileStatus status;
        const store::WorkingCopy second = store::WorkingCopy::Open(m_set, status, {.waitMs = 50});
        EXPECT_FALSE(second.IsOpen());
        EXPECT_TRUE(status.inUse);
        EXPECT_EQ(status.reason, "it is in use by another program");
        bool replaced = true;
        store::BatchCommit flush;
        status = store::CreateSet(m_set, Bytes(600, 1), flush, replaced, 0);
        EXPECT_TRUE(status.inUse) << "a new set waits for the job on the old one";
        EXPECT_FALSE(replaced);

        // The lock keeps jobs out, never a reader.
        Bytes read;
        EXPECT_TRUE(store::ReadRegularFile(m_set, read).ok);
        EXPECT_EQ(read, m_before);
    }
    const store::WorkingCopy again = OpenOrFail(m_set);
    EXPECT_EQ(again.Original(), m_before);
}

TEST_F(StoreSeam, AChangeInOnePageIsWrittenInPlaceAndSeenThroughEveryName) {
    // A second name for the file: a change in place reaches both, as the file stays the same.
    const std::string other = m_dir.File("other.sts");
    fs::create_hard_link(m_set, other);
    store::WorkingCopy copy = OpenOrFail(m_set);
    Put(copy, 4100, {0xAA, 0xBB, 0xCC});
    store::BatchCommit flush;
    ASSERT_TRUE(copy.Commit(flush).ok);
    EXPECT_EQ(fixtures::ReadFile(m_set), m_before) << "made when the batch commits";
    ASSERT_TRUE(flush.Complete().ok);
    Bytes after = m_before;
    std::copy_n(Bytes{0xAA, 0xBB, 0xCC}.begin(), 3, after.begin() + 4100);
    EXPECT_EQ(fixtures::ReadFile(m_set), after);
    EXPECT_EQ(fixtures::ReadFile(other), after);
    EXPECT_TRUE(store::SameFile(m_set, other));

    // A change across pages would need a new file, which would split the two names.
    store::WorkingCopy again = OpenOrFail(m_set);
    Put(again, 0, {1});
    Put(again, 9000, {2});
    const store::FileStatus split = again.Commit(flush);
    EXPECT_FALSE(split.ok);
    EXPECT_TRUE(split.intact);
    EXPECT_EQ(split.reason, "it has 2 names (hard links), which replacing it would split");
    EXPECT_EQ(fixtures::ReadFile(m_set), after);
}

TEST_F(StoreSeam, AWholeReplacementLeavesTheNewBytesAloneUnderTheName) {
    const struct Case {
        const char* what;
        long length;  // the working copy's new length
    } cases[] = {{"longer", 12000}, {"shorter", 300}, {"same length, pages apart", 10000}};
    Bytes expected = m_before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::WorkingCopy copy = OpenOrFail(m_set);
        ASSERT_EQ(copy.Original(), expected);
        std::FILE* stream = copy.Stream();
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(std::fflush(stream), 0);
        ASSERT_TRUE(sts::ResizeStream(stream, c.length));
        expected.resize(static_cast<std::size_t>(c.length));
        Put(copy, 0, {0x11});
        Put(copy, c.length - 1, {0x22});
        expected.front() = 0x11;
        expected.back() = 0x22;
        store::BatchCommit flush;
        const store::FileStatus committed = copy.Commit(flush);
        ASSERT_TRUE(committed.ok) << committed.reason;
        ASSERT_TRUE(flush.Complete().ok);
        EXPECT_EQ(fixtures::ReadFile(m_set), expected);
        EXPECT_EQ(Listing(m_dir.Path()), std::vector<std::string>{"set.sts"});
    }
}

TEST_F(StoreSeam, ALargeSetHeldOnceCommitsAsOneWithItsBytesKeptBeside) {
    // Past kKeptOriginalBytes a job's working copy takes the set's bytes, and what changed is
    // told by reading the locked set again; it must commit exactly as a copy that kept them.
    const std::size_t size = store::kKeptOriginalBytes + 5000;
    Bytes large(size);
    for (std::size_t i = 0; i < size; ++i) {
        large[i] = static_cast<unsigned char>(i * 131 + i / 7);
    }
    const struct Case {
        const char* what;
        std::vector<std::pair<long, Bytes>> puts;
        long length;  // the working copy's length before the puts
        bool changed;
        bool inPlace;  // then it keeps a second name (a whole new file would refuse to split it)
    } cases[] = {
        {"the same bytes written back", {{100, {large[100], large[101]}}}, 0, false, true},
        {"one page", {{4096 * 100 + 7, {0xAA, 0xBB}}}, 0, true, true},
        {"pages apart", {{3, {1}}, {static_cast<long>(size) - 2, {2}}}, 0, true, false},
        {"longer", {{static_cast<long>(size), {9, 9, 9}}}, 0, true, false},
        {"shorter", {{0, {7}}}, static_cast<long>(size) - 4000, true, false},
    };
    for (const bool keep : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (keep ? ", kept" : ", held once"));
            ASSERT_TRUE(fixtures::WriteFile(m_set, large));
            const std::string other = m_dir.File("other.sts");
            fs::remove(other);
            if (c.inPlace) {
                fs::create_hard_link(m_set, other);
            }
            store::FileStatus status;
            store::WorkingCopy copy =
                store::WorkingCopy::Open(m_set, status, {.waitMs = 0, .keepOriginal = keep});
            ASSERT_TRUE(copy.IsOpen()) << status.reason;
            Bytes expected = large;
            std::FILE* stream = copy.Stream();
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(copy.Original().empty(), !keep);
            if (c.length > 0) {
                ASSERT_EQ(std::fflush(stream), 0);
                ASSERT_TRUE(sts::ResizeStream(stream, c.length));
                expected.resize(static_cast<std::size_t>(c.length));
            }
            for (const auto& [offset, bytes] : c.puts) {
                Put(copy, offset, bytes);
                const auto at = static_cast<std::size_t>(offset);
                expected.resize(std::max(expected.size(), at + bytes.size()));
                std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(at));
            }
            EXPECT_EQ(copy.Changed(), std::optional<bool>(c.changed));
            store::BatchCommit flush;
            const store::FileStatus committed = copy.Commit(flush);
            ASSERT_TRUE(committed.ok) << committed.reason;
            ASSERT_TRUE(flush.Complete().ok);
            EXPECT_EQ(fixtures::ReadFile(m_set), expected);
            if (c.inPlace) {
                EXPECT_TRUE(store::SameFile(m_set, other));
            }
        }
    }
}

#ifdef _WIN32
TEST_F(StoreSeam, AReplacedSetKeepsItsAttributes) {
    // The POSIX side keeps mode and owner; CommitPromiseTest shows it.
    const std::wstring set = fs::path(m_set).wstring();
    ASSERT_TRUE(SetFileAttributesW(set.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    store::WorkingCopy copy = OpenOrFail(m_set);
    Put(copy, 10000, {1, 2, 3});
    store::BatchCommit flush;
    const store::FileStatus committed = copy.Commit(flush);
    ASSERT_TRUE(committed.ok) << committed.reason;
    ASSERT_TRUE(flush.Complete().ok);
    EXPECT_EQ(fixtures::ReadFile(m_set).size(), 10003u);
    const DWORD attributes = GetFileAttributesW(set.c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
}
#endif

TEST_F(StoreSeam, NewSetsAppearWholeAndReplaceAnOlderOne) {
    const std::string fresh = m_dir.File("fresh.sts");
    store::BatchCommit flush;
    bool replaced = true;
    store::FileStatus status = store::CreateSet(fresh, Bytes(496, 3), flush, replaced);
    ASSERT_TRUE(status.ok) << status.reason;
    EXPECT_FALSE(replaced);
    status = store::CreateSet(m_set, Bytes(700, 4), flush, replaced);
    ASSERT_TRUE(status.ok) << status.reason;
    EXPECT_TRUE(replaced);
    ASSERT_TRUE(flush.Complete().ok);
    EXPECT_EQ(fixtures::ReadFile(fresh), Bytes(496, 3));
    EXPECT_EQ(fixtures::ReadFile(m_set), Bytes(700, 4));
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"fresh.sts", "set.sts"}));

    // A file with a name the commit path gives its own files, whether a killed job of this user
    // left it or not, never gets in the way.
    ASSERT_TRUE(fixtures::WriteFile(m_dir.File(".stskit-0123456789"), Bytes(5, 9)));
    status = store::CreateSet(m_set, Bytes(800, 5), flush, replaced);
    ASSERT_TRUE(status.ok) << status.reason;
    ASSERT_TRUE(flush.Complete().ok);
    EXPECT_EQ(OpenOrFail(m_set).Original(), Bytes(800, 5));
}

// A set marked read-only (no write permission, or Windows' read-only attribute) is refused with
// that reason and left untouched, as a change and as a replacement by a new set alike, whoever
// runs the job: root may write any file, but the mark is the user's.
TEST_F(StoreSeam, ASetMarkedReadOnlyIsNeverWritten) {
    fs::permissions(m_set,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Another user's job (and any job on Windows) is refused by the system's open first.
#ifdef _WIN32
    const bool mayWriteAnyFile = false;
#else
    const bool mayWriteAnyFile = ::geteuid() == 0;
#endif
    store::FileStatus status;
    EXPECT_FALSE(store::WorkingCopy::Open(m_set, status, {.waitMs = 0}).IsOpen());
    if (mayWriteAnyFile) {
        EXPECT_EQ(status.reason, "it is read-only");
    }
    store::BatchCommit flush;
    bool replaced = true;
    status = store::CreateSet(m_set, Bytes(700, 4), flush, replaced);
    EXPECT_FALSE(status.ok);
    if (mayWriteAnyFile) {
        EXPECT_EQ(status.reason, "it is read-only");
    }
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(store::RehearseCreateSet(m_set, replaced).ok);
    fs::permissions(m_set, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(fixtures::ReadFile(m_set), m_before);
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"set.sts"}));
}

TEST_F(StoreSeam, ANewFileNeverTakesANameAlreadyTaken) {
    const std::string fresh = m_dir.File("fresh.sts");
    store::BatchCommit flush;
    store::FileStatus status = store::CreateNewFile(fresh, Bytes(496, 3), flush);
    ASSERT_TRUE(status.ok) << status.reason;
    ASSERT_TRUE(flush.Complete().ok);
    EXPECT_EQ(fixtures::ReadFile(fresh), Bytes(496, 3));

    // A file that has the name keeps its bytes, whether it was there long or appeared just now.
    for (const std::string& taken : {m_set, fresh}) {
        SCOPED_TRACE(taken);
        const Bytes before = fixtures::ReadFile(taken);
        status = store::CreateNewFile(taken, Bytes(700, 4), flush);
        EXPECT_FALSE(status.ok);
        EXPECT_TRUE(status.exists);
        EXPECT_FALSE(status.reason.empty());
        EXPECT_EQ(fixtures::ReadFile(taken), before);
    }
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"fresh.sts", "set.sts"}));

    status = store::CreateNewFile(m_dir.File("missing/new.sts"), Bytes(496, 3), flush);
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.exists);
    EXPECT_EQ(status.reason, "No such file or directory");
}

TEST_F(StoreSeam, AFolderADeviceOrAMissingFileIsRefusedWithItsReason) {
    fs::create_directory(m_dir.Path() / "folder.sts");
    const std::string folder = m_dir.File("folder.sts");
    store::FileStatus status;
    EXPECT_FALSE(store::WorkingCopy::Open(folder, status, {.waitMs = 0}).IsOpen());
    EXPECT_EQ(status.reason, "it is a folder, not a file");
    Bytes bytes;
    EXPECT_EQ(store::ReadRegularFile(folder, bytes).reason, "it is a folder, not a file");
    store::BatchCommit flush;
    bool replaced = false;
    EXPECT_EQ(store::CreateSet(folder, Bytes(496, 1), flush, replaced).reason,
              "it is a folder, not a file");
    EXPECT_TRUE(fs::is_directory(folder));

#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    EXPECT_EQ(store::ReadRegularFile(device, bytes).reason, "it is a device, not a regular file");
    EXPECT_EQ(store::WorkingCopy::Open(device, status, {.waitMs = 0}).IsOpen(), false);
    EXPECT_EQ(store::ReadRegularFile(m_dir.File("missing.sts"), bytes).reason,
              "No such file or directory");
    EXPECT_FALSE(store::SameFile(m_set, m_dir.File("missing.sts")));
}

TEST_F(StoreSeam, JobsStartedTogetherTakeTurnsAndLoseNoUpdate) {
    // Each job adds one to the first byte; a growing job also adds a byte at the end, so that
    // its commit is a whole replacement.
    for (const bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "whole replacements" : "changes in place");
        ASSERT_TRUE(fixtures::WriteFile(m_set, Bytes(100, 0)));
        constexpr int kJobs = 8;
        std::vector<std::string> failures(kJobs);
        std::vector<std::thread> jobs;
        for (int i = 0; i < kJobs; ++i) {
            jobs.emplace_back([&, i] {
                store::FileStatus status;
                store::WorkingCopy copy = store::WorkingCopy::Open(m_set, status);
                if (!copy.IsOpen()) {
                    failures[i] = status.reason;
                    return;
                }
                Bytes bytes = copy.Original();
                std::FILE* stream = copy.Stream();
                const unsigned char next = static_cast<unsigned char>(bytes[0] + 1);
                std::fseek(stream, 0, SEEK_SET);
                std::fwrite(&next, 1, 1, stream);
                if (growing) {
                    std::fseek(stream, 0, SEEK_END);
                    std::fwrite(&next, 1, 1, stream);
                }
                store::BatchCommit flush;
                status = copy.Commit(flush);
                if (status.ok) {
                    status = flush.Complete();
                }
                if (!status.ok) {
                    failures[i] = status.reason;
                }
            });
        }
        for (std::thread& job : jobs) {
            job.join();
        }
        EXPECT_EQ(failures, std::vector<std::string>(kJobs));
        const Bytes after = fixtures::ReadFile(m_set);
        ASSERT_EQ(after.size(), growing ? 100u + kJobs : 100u);
        EXPECT_EQ(after[0], kJobs);
    }
}

}  // namespace
