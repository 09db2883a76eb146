// The memory-backed stream: the routines run on it exactly as on a file.
#include <gtest/gtest.h>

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

}  // namespace
