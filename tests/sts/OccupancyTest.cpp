// The occupancy routines: empty keygroups and the tail flag.
#include "sts/Occupancy.h"

#include <gtest/gtest.h>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Access.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using ststest::SetFile;

// Builds small sets with SetBuilder, opens each through SetFile and checks which keygroups count
// as empty and where the tail flag is stored. Keygroups and zones are numbered from 1, which
// leaves 0 free to mean that no empty keygroup was found. The routines work on the open stream, so
// a name written through it changes the next answers about emptiness. The tail flag tests compare
// the whole file with the expected bytes, so a stray write at any offset fails them.
TEST(Occupancy, CountsAndFindsEmptyKeygroupsAsNamesAreWritten) {
    SetBuilder builder;
    builder.AddKeygroup({"a", "a", "", ""})
        .AddKeygroup({"", "", "", "only zone 4"})
        .AddKeygroup()
        .AddKeygroup({"", "b", "", ""})
        .AddKeygroup();
    SetFile file(builder.Build());
    // One name is enough, even in the last zone: keygroup 2 has only zone 4 named and is in use.
    // That leaves 3 and 5 empty, and the search answers the lower number.
    EXPECT_EQ(sts::KeygroupIsEmpty(file.get(), 2), 0);
    EXPECT_EQ(sts::CountEmptyKeygroups(file.get()), 2);
    EXPECT_EQ(sts::FindEmptyKeygroup(file.get()), 3);

    ASSERT_EQ(sts::WriteZoneName(file.get(), 3, 1, "C:/x/kick.wav"), 1);
    EXPECT_EQ(sts::FindEmptyKeygroup(file.get()), 5);
    EXPECT_EQ(sts::CountEmptyKeygroups(file.get()), 1);
}

TEST(Occupancy, SetsWithoutReadableKeygroupsHaveNoneEmpty) {
    SetBuilder zeroCount;
    zeroCount.AddEmptyKeygroups(3).Count(0);
    SetBuilder moreCountedThanMarked;  // keygroup 3 has no marker
    moreCountedThanMarked.AddKeygroup({"a", "", "", ""}).AddKeygroup({"b", "", "", ""}).Count(3);
    const struct Case {
        const char* why;
        Bytes bytes;
        int count;
    } cases[] = {
        {"count byte 0", zeroCount.Build(), 0},
        {"42 bytes", Bytes(42, 0), 0},
        {"empty file", Bytes(), 0},
        {"missing marker", moreCountedThanMarked.Build(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetFile file(c.bytes);
        EXPECT_EQ(sts::CountEmptyKeygroups(file.get()), c.count);
        EXPECT_EQ(sts::FindEmptyKeygroup(file.get()), 0);
    }
}

TEST(Occupancy, AKeygroupAboveTheCountIsAnsweredFromTheFile) {
    SetBuilder builder;
    builder.AddKeygroup({"a", "", "", ""}).AddKeygroup().Count(1);
    SetFile file(builder.Build());
    // This answer goes by the keygroup's marker, not by the count: keygroup 2 is present and
    // unnamed, so it is 1 although the count is 1. A 0 can mean in use or not found, so it does
    // not prove that the keygroup exists.
    EXPECT_EQ(sts::KeygroupIsEmpty(file.get(), 2), 1);
    EXPECT_EQ(sts::KeygroupIsEmpty(file.get(), 3), 0);  // no marker
    EXPECT_EQ(sts::KeygroupIsEmpty(file.get(), 0), 0);
    EXPECT_EQ(sts::CountEmptyKeygroups(file.get()), 0);  // only keygroup 1 is counted
}

TEST(SetTailFlag, WritesTheTailByteAfterTheFourZoneEntries) {
    // Zone 1 takes 4 + 10 bytes, zones 2 to 4 take 4 each: the tail starts 26 bytes into the list.
    SetBuilder builder;
    // The filling 0x77 differs from both stored values, so a written 0x00 shows as well as a 0x01.
    // Position p lands at 26 + p - 1, which puts p 2 at list + 27. Mode 3 stores 1 and mode 2
    // stores 0, while modes 1 and 4 answer 1 and change nothing.
    builder.AddKeygroup({"0123456789", "", "", ""}, Bytes(4, 0x77)).AddKeygroup();
    const long list = builder.ZoneListOffset(1);
    const struct Case {
        int keygroup, position, mode;
        int result;
        long at;  // -1: nothing written
        std::uint8_t stored;
    } cases[] = {
        {1, 2, 3, 1, list + 27, 0x01}, {1, 2, 2, 1, list + 27, 0x00}, {1, 1, 3, 1, list + 26, 0x01},
        {1, 2, 1, 1, -1, 0},           {1, 2, 4, 1, -1, 0},           {0, 2, 3, 0, -1, 0},
        {3, 2, 3, 0, -1, 0},  // outside 1 to the count
        {1, 0, 3, 0, -1, 0},  // p below 1 would land inside zone 4's entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "keygroup " << c.keygroup << " p " << c.position << " mode " << c.mode);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::SetTailFlag(file.get(), c.keygroup, c.position, c.mode), c.result);
        Bytes expected = builder.Build();
        if (c.at >= 0) {
            expected[static_cast<std::size_t>(c.at)] = c.stored;
        }
        EXPECT_EQ(file.Bytes(), expected);
    }
}

TEST(SetTailFlag, NeverWritesPastTheEndOfTheFile) {
    SetBuilder noTail;
    noTail.AddKeygroup({"a", "", "", ""}, Bytes(1, 0));  // the tail holds one byte only
    SetBuilder cutInZone3;
    cutInZone3.AddKeygroup({"a", "", "", ""}, {});
    Bytes cut = cutInZone3.Build();
    // The file now ends where zone 3's entry would start, so the entries cannot be walked to the
    // tail.
    cut.resize(static_cast<std::size_t>(cutInZone3.ZoneOffset(1, 3)));
    for (const Bytes& bytes : {noTail.Build(), cut}) {
        SetFile file(bytes);
        EXPECT_EQ(sts::SetTailFlag(file.get(), 1, 2, 3), 0);
        EXPECT_EQ(file.Bytes(), bytes);
    }
}

}  // namespace
