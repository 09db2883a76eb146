// The access routines: scans, zone names, insertion, header and zone-output bytes.
#include "sts/Access.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Layout.h"
#include "support/ReferenceScan.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using ststest::ReferenceFindKeygroup;
using ststest::SetFile;
using ststest::ToBytes;

// --- ReadKeygroupCount -------------------------------------------------------------------------

TEST(ReadKeygroupCount, ReadsByte42OrMinusOneWhenTheFileEndsBeforeIt) {
    // The count sits in byte 42, so a file needs at least 43 bytes to have one. At length 42 the
    // last index is 41 and the answer is -1, which stays distinct from a stored 0. The 255 case
    // pins the byte as unsigned.
    struct Case {
        std::size_t length;
        int byte42;
        int expected;
    } cases[] = {{0, 0, -1}, {42, 0, -1}, {43, 0, 0}, {43, 7, 7}, {500, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", byte 42 = " << c.byte42);
        Bytes bytes(c.length, 0);
        // The shorter lengths have no index 42, so the byte is set only where the vector holds it.
        if (c.length > 42) {
            bytes[42] = static_cast<std::uint8_t>(c.byte42);
        }
        SetFile file(bytes);
        EXPECT_EQ(sts::ReadKeygroupCount(file.get()), c.expected);
    }
}

// A caller partway through a read can ask for the length without losing its place: the stream
// stands at 123 both before and after the call.
TEST(FileLength, AnswersTheLengthAndKeepsThePosition) {
    SetFile file(Bytes(1000, 0));
    std::fseek(file.get(), 123, SEEK_SET);
    EXPECT_EQ(sts::FileLength(file.get()), 1000);
    EXPECT_EQ(std::ftell(file.get()), 123);
}

// --- FindKeygroup: the marker scan --------------------------------------------------------------

TEST(FindKeygroup, CountsPairsByTheScanRule) {
    // The answer is the offset just past pair number `keygroup`, counted from 0. In "CCWxCW" one
    // step takes bytes 0 and 1, W and x pass singly, and the pair at 4 gives 6. An answer equal to
    // the file length is ambiguous: "CWCW" gives 4 for keygroup 1, whose pair ends the file, and
    // also for -1, which names no pair.
    struct Case {
        const char* bytes;
        int keygroup;
        long expected;
    } cases[] = {
        {"", 1, 0},
        {"xxCWyyCWzz", 0, 4},   // the tag's pair
        {"xxCWyyCWzz", 1, 8},   // keygroup 1's list starts after the second pair
        {"xxCWyyCWzz", 2, 10},  // no third pair: the file length
        {"CCWxCW", 0, 6},       // C,C,W holds no pair: the second C is consumed as the byte after C
        {"CWCW", 0, 2},         // C,W,C,W holds two
        {"CWCW", 1, 4},
        {"CWC", 1, 3},  // a C at the very end
        {"CWCW", -1, 4},
        {"cwCw", 0, 4},  // capitals only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.bytes << "\" keygroup " << c.keygroup);
        SetFile file(std::string(c.bytes));
        EXPECT_EQ(sts::FindKeygroup(file.get(), c.keygroup), c.expected);
    }
}

TEST(FindKeygroup, AgreesWithTheRuleAcrossBlockBoundaries) {
    // Long runs of C, W and other bytes put pairs and lone Cs on every block boundary.
    std::mt19937 random(42);
    // C and W each fill two of the six places, so pairs and runs of C come up often. The modulo
    // below uses sizeof as the element count, which holds because each element is one byte.
    const char alphabet[] = {'C', 'W', 'C', 'x', 'W', 'D'};
    // The first three lengths end one byte before, at and one byte after 65536. The last spans
    // several stretches of that size, so a scan has to carry a half-read step from one to the next
    // more than once.
    for (std::size_t length : {65535u, 65536u, 65537u, 200000u}) {
        Bytes bytes(length);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(alphabet[random() % sizeof alphabet]);
        }
        SetFile file(bytes);
        // The last number, 1048576, exceeds the pairs that even 200000 bytes could hold, so the
        // file-length answer is compared with the reference too.
        for (int k : {0, 1, 1000, 10000, 30000, 40000, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << "length " << length << " keygroup " << k);
            EXPECT_EQ(sts::FindKeygroup(file.get(), k), ReferenceFindKeygroup(bytes, k));
        }
    }
}

TEST(FindKeygroup, FindsAPairSplitByABlockBoundary) {
    // With 65535 the C is the last byte before offset 65536 and the W the first byte from it on,
    // so the expected answer is 65537. The other two values put the whole pair just before and
    // just after that line.
    for (std::size_t at : {65534u, 65535u, 65536u}) {
        SCOPED_TRACE(at);
        Bytes bytes(at, 'x');
        bytes.push_back('C');
        bytes.push_back('W');
        // This leaves 98 filler bytes after the pair. Without them the right answer would equal
        // the file length, which is also what a missed pair gives.
        bytes.resize(at + 100, 'x');
        SetFile file(bytes);
        EXPECT_EQ(sts::FindKeygroup(file.get(), 0), static_cast<long>(at) + 2);
    }
}

TEST(FindKeygroup, FindsEachKeygroupOfABuiltSet) {
    SetBuilder builder;
    builder.AddKeygroup({"a", "bb", "", ""}).AddKeygroup().AddKeygroup({"", "", "", "dddd"});
    SetFile file(builder.Build());
    // Numbering starts at 1 because pair 0 belongs to the tag in front of the keygroup markers.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(sts::FindKeygroup(file.get(), k), builder.ZoneListOffset(k));
    }
    // Three keygroups and the tag make four pairs, numbered 0 to 3. Number 4 therefore has none,
    // and the scan answers the length.
    EXPECT_EQ(sts::FindKeygroup(file.get(), 4), sts::FileLength(file.get()));
}

// --- ZoneNameIsEmpty and ReadZoneName ------------------------------------------------------------

TEST(ZoneNames, EachZoneIsAnsweredAfterWalkingOverTheOnesBefore) {
    // The explicit length keeps the zero byte and the "b". Built from the literal alone, the
    // string would stop at the zero and hold just "a".
    const std::string nul("a\0b", 3);
    SetBuilder builder;
    // Zones have no stored offsets: an entry is a NameLength byte, three ZoneData bytes and the
    // name, so zone 4 is reached by adding up the three entries before it. The 200-byte name also
    // needs its length read as an unsigned byte.
    builder.AddKeygroup({"first", std::string(200, 'x'), "", "fourth"})
        .AddKeygroup({"", "", nul, ""});
    SetFile file(builder.Build());
    const struct Case {
        int keygroup, zone;
        // 1 means that a NameLength of 0 was read. A 0 does not prove that a name exists, since
        // refused numbers and entries past the end answer 0 as well.
        int empty;
        std::string name;
    } cases[] = {
        {1, 1, 0, "first"},
        {1, 2, 0, std::string(200, 'x')},
        {1, 3, 1, ""},
        {1, 4, 0, "fourth"},
        {2, 1, 1, ""},
        {2, 3, 0, nul},
        {2, 4, 1, ""},
        // Refused numbers answer "not empty" and the empty name.
        {0, 1, 0, ""},
        {1, 0, 0, ""},
        {1, 5, 0, ""},
        // No marker for keygroup 3: its NameLength lies past the end.
        {3, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keygroup " << c.keygroup << " zone " << c.zone);
        EXPECT_EQ(sts::ZoneNameIsEmpty(file.get(), c.keygroup, c.zone), c.empty);
        EXPECT_EQ(sts::ReadZoneName(file.get(), c.keygroup, c.zone), c.name);
    }
}

TEST(ZoneNames, ANameCutShortByTheEndOfTheFileYieldsTheBytesPresent) {
    SetBuilder builder;
    builder.AddKeygroup({"abcdefgh", "", "", ""}, {});
    Bytes bytes = builder.Build();
    // Seven bytes of the entry remain: the four in front of the name and three of its eight. Zone
    // 2 would begin 12 bytes after zone 1, beyond the new end, so below it is reported as not
    // empty rather than as an empty zone.
    bytes.resize(static_cast<std::size_t>(builder.ZoneOffset(1, 1) + 4 + 3));
    SetFile file(bytes);
    EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 1), "abc");
    EXPECT_EQ(sts::ZoneNameIsEmpty(file.get(), 1, 2), 0);
}

// What calling ReadZoneName on every zone of every counted keygroup gives.
std::vector<sts::NamedZone> ZoneByZone(std::FILE* file) {
    std::vector<sts::NamedZone> zones;
    // A count of -1, from a file too short to hold one, ends the loop before its first round, so
    // such a file yields no zones.
    for (int k = 1; k <= sts::ReadKeygroupCount(file); ++k) {
        for (int z = 1; z <= 4; ++z) {
            // An empty string stands for an empty zone, a refused one and one past the end alike.
            // All three are left out, and ReadZoneNames is expected to leave them out too.
            if (std::string name = sts::ReadZoneName(file, k, z); !name.empty()) {
                zones.push_back({k, z, std::move(name)});
            }
        }
    }
    return zones;
}

// Holds the one-scan reader, which works on bytes in memory, to the answers of the per-zone
// reader, which works on a stream. Order counts as well: keygroups ascending, and zones ascending
// within each.
void ExpectSameZones(const Bytes& bytes) {
    SetFile file(bytes);
    const std::vector<sts::NamedZone> expected = ZoneByZone(file.get());
    // For the empty case data() may be a null pointer, passed together with a size of 0.
    const std::vector<sts::NamedZone> read = sts::ReadZoneNames(bytes.data(), bytes.size());
    // The assertion leaves this function when the sizes differ, so the loop below cannot index
    // past the end of `expected`. The calling test carries on with its next input.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].keygroup, expected[i].keygroup);
        EXPECT_EQ(read[i].zone, expected[i].zone);
        EXPECT_EQ(read[i].name, expected[i].name);
    }
}

TEST(ReadZoneNames, ReadsInOneScanWhatEachZoneReadsAlone) {
    const std::string nul("a\0b", 3);
    SetBuilder plain;
    plain.AddKeygroup({"first", std::string(255, 'x'), "", nul})
        .AddKeygroup()
        .AddKeygroup({"", "", "", "last"});
    // The tag is pair 0, the first marker pair 1 and the "CW" in the name pair 2. Keygroup 2 is
    // therefore read from "/kick.wav" on, with "/" (47) taken as its first NameLength. Both
    // readers must follow this literal rule rather than the set as it was built.
    SetBuilder stray;  // a "CW" inside a name begins the next keygroup early
    stray.AddKeygroup({"C:/CW/kick.wav", "b", "", ""}).AddKeygroup({"c", "", "", ""});
    // The step takes "CC", which leaves the marker's W on its own, so keygroup 2's own marker is
    // not counted.
    SetBuilder endsInC;  // a name ending in "C" takes the next marker's "C" into its step
    endsInC.AddKeygroup({"", "", "", "abC"}, {}).AddKeygroup({"d", "", "", ""});
    SetBuilder moreCounted;  // counts keygroups the file has no markers for
    moreCounted.AddKeygroup({"e", "", "", ""}).Count(5);
    // Without the tag, the pair numbers shift by one: the first keygroup's marker becomes pair 0
    // and no longer marks keygroup 1.
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup({"f", "g", "", ""});
    Bytes cut = plain.Build();
    // Ten of zone 2's 255 name bytes remain. The two later keygroups are still counted in the
    // header, but their markers are cut off.
    cut.resize(static_cast<std::size_t>(plain.ZoneOffset(1, 2) + 4 + 10));
    Bytes beforeLength = plain.Build();
    beforeLength.resize(static_cast<std::size_t>(plain.ZoneOffset(1, 3)));
    const struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"plain", plain.Build()},
        {"stray pair", stray.Build()},
        {"name ending in C", endsInC.Build()},
        {"more counted than marked", moreCounted.Build()},
        {"no tag", noTag.Build()},
        {"a name cut short", cut},
        {"cut before a NameLength", beforeLength},
        {"no count byte", Bytes(42, 'C')},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameZones(c.bytes);
    }
    // Runs of marker bytes and small lengths put pairs, lone Cs and entries everywhere.
    std::mt19937 random(7);
    // The values 0, 1 and 3 make short entries when read as a NameLength, so walks stay inside the
    // file for a while. 200 makes them jump far ahead, often past the end.
    const std::uint8_t alphabet[] = {'C', 'W', 'C', 0, 1, 3, 'x', 200};
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 43 to 642. The minimum of 43 guarantees that byte 42 exists for the
        // count written below, which lies between 0 and 11.
        Bytes bytes(43 + random() % 600);
        for (auto& b : bytes) {
            b = alphabet[random() % sizeof alphabet];
        }
        bytes[42] = static_cast<std::uint8_t>(random() % 12);
        SCOPED_TRACE(testing::Message() << "random round " << round);
        ExpectSameZones(bytes);
    }
}

// --- InsertText ---------------------------------------------------------------------------------

TEST(InsertText, InsertsAtThePositionAndLeavesTheStreamAtTheEnd) {
    struct Case {
        long position;
        std::string text;
        std::string expected;
    } cases[] = {
        {0, "xy", "xy0123456789"},
        {4, "abc", "0123abc456789"},
        {10, "end", "0123456789end"},  // at the file length: appended
        {5, "", "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.position << " \"" << c.text << '"');
        SetFile file(std::string("0123456789"));
        EXPECT_EQ(sts::InsertText(file.get(), c.position, c.text), 1);
        // The stream must end at the new length, wherever the text went in: inserting "abc" at 4
        // leaves it at 13, not at 7 just behind the text.
        EXPECT_EQ(std::ftell(file.get()), static_cast<long>(c.expected.size()));
        EXPECT_EQ(file.Bytes(), ToBytes(c.expected));
    }
}

TEST(InsertText, RefusesAPositionOutsideTheFile) {
    // Valid positions run from 0 to the length, 10, inclusive. -1 and 11 are the nearest values
    // outside that range.
    for (long position : {-1L, 11L, 1000L}) {
        SCOPED_TRACE(position);
        SetFile file(std::string("0123456789"));
        EXPECT_EQ(sts::InsertText(file.get(), position, "x"), 0);
        EXPECT_EQ(file.Bytes(), ToBytes("0123456789"));
    }
}

TEST(InsertText, MovesALongTailHoldingEveryByteValue) {
    Bytes bytes(1500000);  // a tail this long goes through a temporary file
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Multiplying by the odd number 31 takes the low eight bits through all 256 values. The
        // extra 0xFF bytes matter because a reader that narrows fgetc's result to a signed char
        // would take them for EOF.
        bytes[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0xFF : i * 31);
    }
    SetFile file(bytes);
    // Six bytes: "name", a zero and 0xFF. The length is given so that the zero does not end the
    // string, and the insertion must go by size() in the same way.
    const std::string text("name\0\xFF", 6);
    ASSERT_EQ(sts::InsertText(file.get(), 1000, text), 1);
    Bytes expected = bytes;
    expected.insert(expected.begin() + 1000, text.begin(), text.end());
    EXPECT_EQ(file.Bytes(), expected);
}

// --- WriteZoneName ------------------------------------------------------------------------------

TEST(WriteZoneName, StoresTheNameAfterZoneDataAndMovesTheRestBack) {
    // Zone 1 holds 5 bytes, so zone 2's NameLength stands at p + 9 and its name at p + 13.
    SetBuilder before;
    before.AddKeygroup({"abcde", "", "", ""}).AddKeygroup({"next", "", "", ""});
    SetBuilder after;
    after.AddKeygroup({"abcde", "0123456789", "", ""}).AddKeygroup({"next", "", "", ""});
    SetFile file(before.Build());
    const long p = before.ZoneListOffset(1);

    ASSERT_EQ(sts::WriteZoneName(file.get(), 1, 2, "0123456789"), 1);
    const Bytes bytes = file.Bytes();
    // The file grows by the name alone. An empty zone already has its NameLength and ZoneData, so
    // the length byte is overwritten in place and just ten bytes are inserted.
    EXPECT_EQ(bytes.size(), before.Build().size() + 10);
    EXPECT_EQ(bytes[static_cast<std::size_t>(p + 9)], 10);
    EXPECT_EQ(std::string(bytes.begin() + p + 13, bytes.begin() + p + 23), "0123456789");
    EXPECT_EQ(bytes, after.Build());
    // Keygroup 2 now lies ten bytes further on. It is still found because its place comes from
    // counting markers, not from a stored offset.
    EXPECT_EQ(sts::ReadZoneName(file.get(), 2, 1), "next");
}

TEST(WriteZoneName, StoresTheLongestNameAndAnEmptyOne) {
    SetBuilder builder;
    builder.AddKeygroup();
    {
        SetFile file(builder.Build());
        // 255 is the largest length that one NameLength byte can hold.
        EXPECT_EQ(sts::WriteZoneName(file.get(), 1, 4, std::string(255, 'n')), 1);
        EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 4), std::string(255, 'n'));
    }
    {
        SetFile file(builder.Build());
        // Storing an empty name into an empty zone counts as success and leaves every byte as it
        // was.
        EXPECT_EQ(sts::WriteZoneName(file.get(), 1, 1, ""), 1);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
}

TEST(WriteZoneName, RefusesAndLeavesTheFileAsItWas) {
    SetBuilder builder;
    builder.AddKeygroup({"taken", "", "", ""}).AddKeygroup().Count(1);  // keygroup 2 is uncounted
    // Each row breaks one rule. WriteZoneName fills empty zones only, the count in the header
    // bounds the keygroup even where a marker exists, and a length of 256 does not fit the
    // NameLength byte. A "CW" inside the name would add a pair and shift the number of each later
    // keygroup.
    const struct Case {
        const char* why;
        int keygroup, zone;
        std::string text;
    } cases[] = {
        {"zone holds a name", 1, 1, "new"},
        {"keygroup 0", 0, 2, "new"},
        {"keygroup above the count, though its marker exists", 2, 1, "new"},
        {"zone 0", 1, 0, "new"},
        {"zone 5", 1, 5, "new"},
        {"256 bytes", 1, 2, std::string(256, 'n')},
        {"a CW pair", 1, 2, "C:/CW/kick.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::WriteZoneName(file.get(), c.keygroup, c.zone, c.text), 0);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
}

TEST(WriteZoneName, RefusesANameEndingInCThatWouldTakeTheNextMarkersC) {
    // Keygroup 1 has no tail, so its zone 4 is followed at once by keygroup 2's marker. A name
    // ending in "C" there begins a scan step that the marker's "C" ends: keygroup 2 would be lost.
    SetBuilder builder;
    builder.AddKeygroup({"one", "", "", ""}, {}).AddKeygroup({"two", "", "", ""});
    // Whether the run of Cs at the end is odd or even decides. A single C pairs up with the
    // marker's C and leaves its W alone. In "/s/CC" the two Cs form a step of their own, so the
    // marker's C begins a fresh one and the name is accepted.
    const struct Case {
        std::string text;
        int result;
    } cases[] = {{"/s/kick.C", 0}, {"/s/kick.wav", 1}, {"/s/CC", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::WriteZoneName(file.get(), 1, 4, c.text), c.result);
        EXPECT_EQ(sts::ReadZoneName(file.get(), 2, 1), "two");
        if (c.result == 0) {
            EXPECT_EQ(file.Bytes(), builder.Build());
        }
    }
}

TEST(WriteZoneName, RefusesANameThatWouldMakeOrBreakAPairWithTheBytesAroundIt) {
    // 87 bytes in all, so the NameLength in front of this name is 87, the code of "W".
    const std::string c87 = std::string(86, 'a') + "C";
    const struct Case {
        const char* why;
        // These three bytes stand between the NameLength and the name, so a pair can form on
        // either side of them: with the length byte before or with the name's first byte after.
        std::array<std::uint8_t, 3> zoneData;
        std::array<std::string, 4> names;
        int zone;
        std::string text;
    } cases[] = {
        {"ends in C before a NameLength of 87 (W)", {1, 2, 3}, {"", c87, "", ""}, 1, "abC"},
        {"a NameLength of 87 (W) after a name ending in C",
         {1, 2, 3},
         {"abC", "", "", ""},
         2,
         std::string(87, 'a')},
        {"starts with W after ZoneData ending in C", {1, 2, 'C'}, {}, 1, "Wave.wav"},
        {"a NameLength of 67 (C) before ZoneData starting with W",
         {'W', 2, 3},
         {},
         1,
         std::string(67, 'a')},
        {"splits the C ending ZoneData from the W after it",
         {1, 2, 'C'},
         {"", "", "", ""},
         4,
         "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetBuilder builder;
        // The tail starts with "W" and follows zone 4 directly. With ZoneData ending in "C" and no
        // name in zone 4, the two already form a pair. A name inserted there would remove it, and
        // losing a pair renumbers later keygroups just as gaining one does.
        builder.ZoneData(c.zoneData).AddKeygroup(c.names, {'W', 0, 0, 0});
        SetFile file(builder.Build());
        EXPECT_EQ(sts::WriteZoneName(file.get(), 1, c.zone, c.text), 0);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
}

TEST(WriteZoneName, RefusesAZoneListThatAStrayPairPutInsideOtherData) {
    // A stray "CW" in the header or in a record is counted as keygroup 1's marker: its "zones"
    // are header or record bytes, which a name must neither overwrite nor move.
    SetBuilder inRecord;
    // The pair in the second record comes after the tag but before the first real marker, so it
    // becomes pair 1 and keygroup 1's list seems to start at record byte 12.
    inRecord.AddEmptyKeygroups(2).RecordByte(2, 10, 'C').RecordByte(2, 11, 'W');
    SetBuilder inHeader;  // no tag: two header pairs are counted as pair 0 and keygroup 1's marker
    inHeader.NoTag()
        .HeaderByte(20, 'C')
        .HeaderByte(21, 'W')
        .HeaderByte(24, 'C')
        .HeaderByte(25, 'W')
        .AddEmptyKeygroups(1);
    SetBuilder secondInHeader;  // pairs at 20, 24 and 50: keygroup 2's list at 52 is header
    secondInHeader.NoTag()
        .HeaderByte(20, 'C')
        .HeaderByte(21, 'W')
        .HeaderByte(24, 'C')
        .HeaderByte(25, 'W')
        .HeaderByte(50, 'C')
        .HeaderByte(51, 'W')
        .AddEmptyKeygroups(2);
    {
        SetFile file(secondInHeader.Build());
        // The header pairs at 20, 24 and 50 are numbers 0, 1 and 2, so the list of keygroup 2
        // starts at 50 + 2. The assertion proves that the setup really misleads the scan before
        // the refusal is tested.
        ASSERT_EQ(sts::FindKeygroup(file.get(), 2), 52);
        EXPECT_EQ(sts::WriteZoneName(file.get(), 2, 1, "C:/kick.wav"), 0);
        EXPECT_EQ(file.Bytes(), secondInHeader.Build());
    }
    // The leading zero is built separately because a literal starting with a zero byte would give
    // an empty string. The ten zeros after "CW" read as empty zones of a keygroup that is not
    // there.
    SetBuilder inName;  // "CW" in keygroup 1's zone 1 name: keygroup 2 is found inside it
    inName.AddKeygroup({std::string(1, '\0') + "CW" + std::string(10, '\0'), "", "", ""})
        .AddEmptyKeygroups(1);
    for (const SetBuilder& builder : {inRecord, inHeader}) {
        SetFile file(builder.Build());
        ASSERT_LT(sts::FindKeygroup(file.get(), 1), builder.ZoneListOffset(1));
        // The false zone looks empty, so the refusal below cannot come from a name already being
        // there. It has to come from where the list lies.
        EXPECT_EQ(sts::ZoneNameIsEmpty(file.get(), 1, 1), 1);
        EXPECT_EQ(sts::WriteZoneName(file.get(), 1, 1, "C:/kick.wav"), 0);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
    SetFile file(inName.Build());
    ASSERT_LT(sts::FindKeygroup(file.get(), 2), inName.ZoneListOffset(2));
    EXPECT_EQ(sts::ZoneNameIsEmpty(file.get(), 2, 1), 1);
    EXPECT_EQ(sts::WriteZoneName(file.get(), 2, 1, "C:/kick.wav"), 0);
    EXPECT_EQ(file.Bytes(), inName.Build());
}

TEST(WriteZoneName, RefusesAnEntryCutShortByTheEndOfTheFile) {
    SetBuilder builder;
    builder.AddKeygroup({}, {});
    Bytes bytes = builder.Build();
    // An entry needs four bytes before its name, and two are left. The NameLength of 0 makes the
    // zone look free, but the place for the name, at entry byte 4, lies beyond the end.
    bytes.resize(static_cast<std::size_t>(builder.ZoneOffset(1, 1) + 2));  // NameLength 0, 1 byte
    SetFile file(bytes);
    EXPECT_EQ(sts::WriteZoneName(file.get(), 1, 1, "name"), 0);
    EXPECT_EQ(file.Bytes(), bytes);
}

// --- ClearZoneName -------------------------------------------------------------------------------

TEST(ClearZoneName, TakesBackWhatWriteZoneNameStored) {
    SetBuilder builder;
    builder.AddKeygroup({"one", "", "", "four"}).AddKeygroup({"next", "", "", ""});
    SetFile file(builder.Build());
    // Write and clear must cancel out exactly: the NameLength returns to 0, the 19 name bytes go,
    // and ZoneData and the entries behind them are back as before.
    ASSERT_EQ(sts::WriteZoneName(file.get(), 1, 2, "C:/Samples/kick.wav"), 1);
    EXPECT_EQ(sts::ClearZoneName(file.get(), 1, 2), 1);
    EXPECT_EQ(file.Bytes(), builder.Build());
    EXPECT_EQ(sts::ClearZoneName(file.get(), 1, 3), 1);  // already empty
    EXPECT_EQ(sts::ClearZoneName(file.get(), 1, 4), 1);
    SetBuilder cleared;
    cleared.AddKeygroup({"one", "", "", ""}).AddKeygroup({"next", "", "", ""});
    EXPECT_EQ(file.Bytes(), cleared.Build());
}

TEST(ClearZoneName, RefusesNumbersOutsideTheSet) {
    SetBuilder builder;
    // The count of 1 leaves keygroup 2 with a marker but outside the set, so clearing it is
    // refused although it holds a name.
    builder.AddKeygroup({"one", "", "", ""}).AddKeygroup({"two", "", "", ""}).Count(1);
    // Only the first element spells out std::pair. The list's element type is deduced from it, and
    // the braced ones after it convert to that type.
    for (const auto& [keygroup, zone] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 5}}) {
        SCOPED_TRACE(testing::Message() << "keygroup " << keygroup << " zone " << zone);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::ClearZoneName(file.get(), keygroup, zone), 0);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
}

// --- ReplaceZoneName -----------------------------------------------------------------------------

TEST(ReplaceZoneName, ReplacesTheNameWithOneOfAnyLengthAndKeepsTheRest) {
    const std::string longest(255, 'x');
    // The old name has 19 bytes. The new ones have 8, the same 19, more than 19 and the maximum of
    // 255, so what follows moves forward, stays put or moves back. Replacing a name with itself
    // still answers 1.
    for (const std::string& name :
         {std::string("D:/k.wav"), std::string("C:/Samples/kick.wav"),
          std::string("/home/user/samples/a much longer kick.wav"), longest}) {
        SCOPED_TRACE(name);
        SetBuilder builder;
        builder.AddKeygroup({"C:/Samples/kick.wav", "two", "", ""}, Bytes{9, 8, 7})
            .AddKeygroup({"next", "", "", ""});
        SetFile file(builder.Build());
        EXPECT_EQ(sts::ReplaceZoneName(file.get(), 1, 1, name), 1);
        SetBuilder expected;
        expected.AddKeygroup({name, "two", "", ""}, Bytes{9, 8, 7})
            .AddKeygroup({"next", "", "", ""});
        EXPECT_EQ(file.Bytes(), expected.Build());
    }
}

TEST(ReplaceZoneName, StoresIntoAnEmptyZoneAsWriteZoneNameDoes) {
    SetBuilder builder;
    builder.AddKeygroup({"one", "", "", ""});
    SetFile file(builder.Build());
    EXPECT_EQ(sts::ReplaceZoneName(file.get(), 1, 3, "three"), 1);
    SetBuilder expected;
    expected.AddKeygroup({"one", "", "three", ""});
    EXPECT_EQ(file.Bytes(), expected.Build());
}

TEST(ReplaceZoneName, RefusesAndLeavesTheFileAsItWas) {
    // The name ends before a tail that starts with "W": a new name ending in "C" would make a pair.
    SetBuilder builder;
    // Zone 2's name is 87 bytes long: its NameLength is "W".
    builder.AddKeygroup({"one", std::string(87, 'n'), "", ""}, Bytes{'W', 0, 0})
        .AddKeygroup({"two"})
        .Count(1);
    // Unlike WriteZoneName, an empty name is refused here; emptying a zone is what ClearZoneName
    // does. "kick.C" fails in two places for the same reason: zone 4 is followed by the tail's
    // "W", and zone 1 by zone 2's NameLength of 87, which is also "W".
    const struct Case {
        const char* what;
        int keygroup;
        int zone;
        std::string name;
    } cases[] = {
        {"keygroup 0", 0, 1, "a.wav"},
        {"a keygroup above the count", 2, 1, "a.wav"},
        {"zone 0", 1, 0, "a.wav"},
        {"zone 5", 1, 5, "a.wav"},
        {"an empty name", 1, 1, ""},
        {"a name over 255 bytes", 1, 1, std::string(256, 'x')},
        {"a name holding CW", 1, 1, "C:/CWave.wav"},
        {"a name that would form CW with the tail", 1, 4, "kick.C"},
        {"a name that would form CW with the next NameLength", 1, 1, "kick.C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::ReplaceZoneName(file.get(), c.keygroup, c.zone, c.name), 0);
        EXPECT_EQ(file.Bytes(), builder.Build());
    }
}

// --- Header setters -----------------------------------------------------------------------------

TEST(HeaderSetters, WriteTheLowEightBitsAtTheirOffset) {
    using Setter = int (*)(std::FILE*, int);
    const struct Case {
        const char* name;
        Setter set;
        long offset;
    } setters[] = {{"SetMainVolume", sts::SetMainVolume, 23},
                   {"SetIndOutVolume", sts::SetIndOutVolume, 70},
                   {"SetMainIndOut", sts::SetMainIndOut, 22}};
    for (const Case& s : setters) {
        // The setter returns the byte it stored, from 0 to 255: 263 gives 7, and -1 gives 255. A
        // return of -1 is thus left free to mean that nothing was written.
        for (const auto& [value, stored] : {std::pair{42, 42}, {-1, 255}, {256 + 7, 7}, {0, 0}}) {
            SCOPED_TRACE(testing::Message() << s.name << "(" << value << ")");
            // The filler 0x5A differs from the four stored values, so a write to a wrong offset
            // shows up in the comparison.
            Bytes bytes(100, 0x5A);
            SetFile file(bytes);
            EXPECT_EQ(s.set(file.get(), value), stored);
            bytes[static_cast<std::size_t>(s.offset)] = static_cast<std::uint8_t>(stored);
            EXPECT_EQ(file.Bytes(), bytes);
        }
        SCOPED_TRACE(testing::Message() << s.name << " beyond the end");
        // The file ends exactly where the byte would go. Writing there would make the file one
        // byte longer, so the length is checked along with the answer.
        SetFile shortFile(Bytes(static_cast<std::size_t>(s.offset), 0x5A));
        EXPECT_EQ(s.set(shortFile.get(), 1), -1);
        EXPECT_EQ(shortFile.Bytes(), Bytes(static_cast<std::size_t>(s.offset), 0x5A));
    }
}

// --- SeekKeygroupRecord and SetZoneIndOut -------------------------------------------------------

TEST(SeekKeygroupRecord, StandsAtTheRecordAfterTheFirstTag) {
    SetBuilder builder;
    builder.AddEmptyKeygroups(2);
    SetFile file(builder.Build());
    ASSERT_TRUE(sts::SeekKeygroupRecord(file.get(), 2));
    // Record 1 starts 32 bytes after the start of the tag and each record takes 192 bytes, so
    // record 2 stands at 32 + 192 = 224.
    EXPECT_EQ(std::ftell(file.get()), builder.TagOffset() + 224);
    EXPECT_FALSE(sts::SeekKeygroupRecord(file.get(), 0));
}

TEST(SeekKeygroupRecord, FindsOnlyATagWhoseCBeginsAScanStep) {
    // The search does not back up: a byte that fails to continue "CWDT" is used up, even if it is
    // a C. In "CWDxCWDT" the x is used up instead, so the C at 4 starts a new step and the tag is
    // found. The pair scan of FindKeygroup differs here, as it completes a step at the W.
    const struct Case {
        const char* bytes;
        long tag;  // -1: no tag
    } cases[] = {
        {"xxCWDTxx", 2},  {"CCWDTxx", -1},  // the second C is consumed as a mismatch
        {"CWCWDTxx", -1},                   // the second C is consumed after C,W
        {"CWDCWDT", -1},                    // the C after C,W,D is consumed as the mismatch
        {"CWDxCWDT", 4},  {"xxCWD", -1},   {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The 300 filler bytes put the record position, tag + 32, inside the file, and they hold
        // no C that could start another step.
        SetFile file(std::string(c.bytes) + std::string(300, 'x'));
        const bool found = sts::SeekKeygroupRecord(file.get(), 1);
        EXPECT_EQ(found, c.tag >= 0);
        // A failed search leaves the stream at the end of the file, so a caller must check the
        // result before using the position.
        EXPECT_EQ(std::ftell(file.get()), found ? c.tag + 32 : sts::FileLength(file.get()));
    }
}

TEST(SetZoneIndOut, StoresOutputsOneToThirteenAsOneLessAnd255Unchanged) {
    SetBuilder builder;
    builder.AddEmptyKeygroups(2);
    const struct Case {
        int keygroup, zone, output;
        int result;
        int stored;  // -1: nothing written
    } cases[] = {
        {1, 1, 1, 1, 0},  {1, 2, 13, 1, 12}, {1, 3, 255, 1, 255}, {2, 4, 7, 1, 6},
        {1, 1, 0, 0, -1}, {1, 1, 14, 0, -1}, {1, 5, 1, 0, -1},    {1, 0, 1, 0, -1},
        {0, 1, 1, 0, -1}, {3, 1, 1, 0, -1},  // above the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "keygroup " << c.keygroup << " zone " << c.zone << " output " << c.output);
        SetFile file(builder.Build());
        EXPECT_EQ(sts::SetZoneIndOut(file.get(), c.keygroup, c.zone, c.output), c.result);
        Bytes expected = builder.Build();
        if (c.stored >= 0) {
            // Zones 1 to 4 use record bytes 136 to 139. For keygroup 2, zone 4 and output 7, a 6
            // is expected at byte 139 of the second record. Refused cases skip this, so the whole
            // file must then be unchanged.
            expected[static_cast<std::size_t>(builder.RecordOffset(c.keygroup) + 135 + c.zone)] =
                static_cast<std::uint8_t>(c.stored);
        }
        EXPECT_EQ(file.Bytes(), expected);
    }
}

TEST(SetZoneIndOut, NeverWritesWithoutATagOrPastTheEnd) {
    SetBuilder noTag;
    noTag.NoTag().AddEmptyKeygroups(1);
    SetBuilder noRecord;  // the tag, then the end of the file before record byte 136
    noRecord.Records(0);
    Bytes cut = noRecord.Build();
    // Counts one keygroup by hand, so that the refusal comes from the missing record and not from
    // a keygroup number above the count.
    cut[42] = 1;
    for (const Bytes& bytes : {noTag.Build(), cut}) {
        SetFile file(bytes);
        EXPECT_EQ(sts::SetZoneIndOut(file.get(), 1, 1, 1), 0);
        EXPECT_EQ(file.Bytes(), bytes);
    }
}

}  // namespace
