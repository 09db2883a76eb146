// The memory-backed stream: the routines run on it exactly as on a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Access.h"
#include "sts/Occupancy.h"
#include "sts/Stream.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

TEST(MemoryStream, TheRoutinesChangeItAsTheyChangeAFile) {
    // Every length-changing routine, and a one-byte writer, on both a file and a memory stream.
    SetBuilder builder;
    builder.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}, Bytes(70000, 0x55))
        .AddEmptyKeygroups(2);
    const Bytes before = builder.Build();
    ststest::SetFile file(before);
    sts::MemoryStream memory(std::vector<unsigned char>(before.begin(), before.end()));
    ASSERT_NE(memory.get(), nullptr);
    for (std::FILE* stream : {file.get(), memory.get()}) {
        ASSERT_EQ(sts::WriteZoneName(stream, 2, 1, "/samples/snare.wav"), 1);
        ASSERT_EQ(sts::ReplaceZoneName(stream, 1, 1, "D:/k.wav"), 1);
        ASSERT_EQ(sts::ClearZoneName(stream, 2, 1), 1);
        ASSERT_EQ(sts::WriteZoneName(stream, 3, 2, "/samples/hat.wav"), 1);
        ASSERT_EQ(sts::SetTailFlag(stream, 3, 2, 3), 1);
        ASSERT_EQ(sts::SetMainVolume(stream, 42), 42);
    }
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(memory.Take(bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), file.Bytes());
    EXPECT_NE(file.Bytes(), before);
}

TEST(MemoryStream, ShortensAndReadsBackWhatItHolds) {
    sts::MemoryStream memory({'a', 'b', 'c', 'd', 'e'});
    ASSERT_EQ(std::fseek(memory.get(), 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(memory.get()), 5);
    ASSERT_TRUE(sts::ResizeStream(memory.get(), 2));
    EXPECT_EQ(sts::FileLength(memory.get()), 2);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(memory.Take(bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a', 'b'}));
}

TEST(MemoryStream, EachTellsItsOwnBytesAndOnlyItself) {
    // Two memory streams open at once, a file's stream, and (where the C library has them) a
    // stream in memory of the library's own: only a MemoryStream answers, with its own bytes, and
    // asking moves neither its position nor errno.
    sts::MemoryStream first({'a', 'b', 'c'});
    sts::MemoryStream second({'x', 'y'});
    ststest::SetFile file(std::string("abc"));
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    ASSERT_EQ(std::fseek(first.get(), 2, SEEK_SET), 0);
    errno = EINTR;
    const std::vector<unsigned char>* bytes = sts::MemoryBytes(first.get());
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(std::ftell(first.get()), 2);
    EXPECT_EQ(std::fgetc(first.get()), 'c');
#ifdef __GLIBC__
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, (std::vector<unsigned char>{'a', 'b', 'c'}));
    ASSERT_NE(sts::MemoryBytes(second.get()), nullptr);
    EXPECT_EQ(*sts::MemoryBytes(second.get()), (std::vector<unsigned char>{'x', 'y'}));
#else
    EXPECT_EQ(bytes, nullptr);  // a temporary file: the scans read it through the stream
#endif
    EXPECT_EQ(sts::MemoryBytes(file.get()), nullptr);

    ASSERT_TRUE(sts::ResizeStream(second.get(), 1));
    EXPECT_EQ(sts::FileLength(second.get()), 1);
    EXPECT_EQ(sts::FileLength(first.get()), 3);
#ifdef __GLIBC__
    char buffer[] = "abc";
    std::FILE* other = fmemopen(buffer, 3, "r+");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(sts::MemoryBytes(other), nullptr);
    EXPECT_FALSE(sts::ResizeStream(other, 1));
    std::fclose(other);
#endif
}

#ifdef __GLIBC__
TEST(MemoryStream, AWriteWhereItAnswersForItselfFails) {
    // Far beyond any set's end the stream answers for itself; a write there must neither succeed
    // nor try to grow the bytes that far.
    sts::MemoryStream memory({'a', 'b'});
    std::FILE* stream = memory.get();
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, std::numeric_limits<long>::max() / 2 + 1, SEEK_SET), 0);
    std::fputc('z', stream);
    EXPECT_NE(std::fflush(stream), 0);
    std::clearerr(stream);
    EXPECT_TRUE(sts::ResizeStream(stream, 1));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(memory.Take(bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a'}));
}
#endif

}  // namespace
