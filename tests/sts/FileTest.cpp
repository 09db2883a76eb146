// The checked file handle: a NUL byte in a path is refused, a failed close is reported.
#include "sts/File.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"

namespace {

TEST(File, RefusesAPathHoldingANulByteInsteadOfOpeningTheShorterPath) {
    fixtures::TempDir dir;
    const std::string shorter = dir.File("set.sts");
    ASSERT_TRUE(fixtures::WriteFile(shorter, fixtures::Bytes(10, 0x41)));
    for (const char* mode : {"rb", "r+b", "wb"}) {
        SCOPED_TRACE(mode);
        errno = 0;
        const sts::File file = sts::File::Open(shorter + std::string(1, '\0') + ".old", mode);
        EXPECT_FALSE(file);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(fixtures::ReadFile(shorter), fixtures::Bytes(10, 0x41));  // "wb" emptied nothing
    }
    EXPECT_TRUE(sts::File::Open(shorter, "rb"));
}

TEST(File, CloseAnswersWhetherTheBufferedBytesReachedTheFile) {
    fixtures::TempDir dir;
    sts::File file = sts::File::Open(dir.File("a.sts"), "wb");
    ASSERT_TRUE(file);
    ASSERT_GE(std::fputs("abc", file.get()), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file);
    EXPECT_FALSE(file.Close());  // nothing open any more
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), (fixtures::Bytes{'a', 'b', 'c'}));

    if (std::filesystem::exists("/dev/full")) {
        // The write only reaches the device at the close, which fails: the disk is full.
        sts::File full = sts::File::Open("/dev/full", "wb");
        ASSERT_TRUE(full);
        ASSERT_GE(std::fputs("abc", full.get()), 0);
        EXPECT_FALSE(full.Close());
    }
}

TEST(File, AMovedHandleOwnsTheStreamAndAnEmptyOneClosesNothing) {
    fixtures::TempDir dir;
    sts::File first = sts::File::Open(dir.File("a.sts"), "wb");
    std::FILE* const stream = first.get();
    sts::File second = std::move(first);
    EXPECT_EQ(second.get(), stream);
    // The moved-from handle is checked on purpose: it must not close the stream a second time.
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_GE(std::fputs("x", second.get()), 0);
    second = sts::File::Open(dir.File("b.sts"), "wb");  // closes a.sts, flushing its byte
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), fixtures::Bytes{'x'});
    EXPECT_TRUE(second.Close());
}

}  // namespace
