// The field table and the field diff: each entry finds its field, and two sets built in code
// differ in exactly the fields changed between them, in the table's order.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "sts/Fields.h"
#include "sts/Layout.h"

namespace sts {

// A change as its line, in a failed expectation.
void PrintTo(const FieldChange& change, std::ostream* out) {
    *out << FormatChange(change);
}

}  // namespace sts

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using sts::FieldChange;
using sts::FieldId;
using sts::FieldValue;

// ChangedFields answers with an optional. An empty one fails the test here, yet the test runs on,
// as gtest's ASSERT_ macros need a function returning void.
std::vector<FieldChange> Diff(const Bytes& before, const Bytes& after) {
    const std::optional<std::vector<FieldChange>> changes = sts::ChangedFields(before, after);
    EXPECT_TRUE(changes.has_value());
    // With no answer the list is empty, which alone would pass for "nothing changed"; the
    // expectation above is what tells the two apart.
    return changes.value_or(std::vector<FieldChange>{});
}

const std::string kKick = "C:/Samples/kick.wav";

// What one keygroup of Base holds: the names of zones 1 to 4 at index 0 to 3, and the bytes after
// its last zone. Byte 1 of the tail is the TailFlag, so {0, 1, 0, 0} is a keygroup whose flag is
// 1.
struct Zones {
    std::array<std::string, 4> names;
    Bytes tail = Bytes(4, 0);
};

// Two keygroups, every header field and one zone output holding a value of its own.
SetBuilder Base(const Zones& first = {{kKick, "", "snare.wav", ""}, {0, 1, 0, 0}},
                const Zones& second = {{"", "", "", "hat.wav"}}) {
    SetBuilder builder;
    // The values differ from each other, so that a header field read from a neighbour's offset
    // shows in the diff as a wrong number. The record byte is the output of keygroup 1's zone 2:
    // zones count from 1, bytes from 0.
    builder.HeaderByte(sts::kMainIndOutOffset, 3)
        .HeaderByte(sts::kMainVolumeOffset, 80)
        .HeaderByte(sts::kIndOutVolumeOffset, 70)
        .RecordByte(1, sts::kZoneIndOutByte + 1, 5)
        .AddKeygroup(first.names, first.tail)
        .AddKeygroup(second.names, second.tail);
    return builder;
}

// Where a field of keygroup k, zone z lies in a set the builder made, by the table's entry.
long PositionOf(const SetBuilder& builder, const sts::Field& field, int keygroup, int zone) {
    // The table's offset counts from a different start for each base. The builder supplies those
    // starts, since zone entries and tails move with the lengths of the names before them.
    switch (field.base) {
        case sts::FieldBase::File:
            return field.offset;
        case sts::FieldBase::Record:
            // A record holds one output byte per zone, side by side: zone 1 lies at the offset
            // itself, zone 4 three bytes on.
            return builder.RecordOffset(keygroup) + field.offset + (zone - 1);
        case sts::FieldBase::ZoneEntry:
            return builder.ZoneOffset(keygroup, zone) + field.offset;
        case sts::FieldBase::Tail:
            return builder.TailOffset(keygroup) + field.offset;
    }
    return -1;
}

TEST(FieldTable, EachEntryLocatesItsField) {
    // One byte changed where the table says a field lies is a change of that field alone.
    const SetBuilder builder = Base();
    const Bytes before = builder.Build();
    struct Case {
        FieldId field;
        int keygroup;
        int zone;
    };
    // Keygroup 0 marks a header field and zone 0 a field of no single zone. The ZoneName cases use
    // zones 1 and 3 of keygroup 1, the two that hold a name there.
    const Case cases[] = {
        {FieldId::SetName, 0, 0},       {FieldId::MainIndOut, 0, 0},   {FieldId::MainVolume, 0, 0},
        {FieldId::KeygroupCount, 0, 0}, {FieldId::IndOutVolume, 0, 0}, {FieldId::ZoneIndOut, 1, 1},
        {FieldId::ZoneIndOut, 2, 4},    {FieldId::ZoneName, 1, 1},     {FieldId::ZoneName, 1, 3},
        {FieldId::TailFlag, 1, 0},      {FieldId::TailFlag, 2, 0},
    };
    for (const Case& c : cases) {
        const sts::Field& field = sts::FieldOf(c.field);
        SCOPED_TRACE(std::string(field.name) + " of keygroup " + std::to_string(c.keygroup) +
                     " zone " + std::to_string(c.zone));
        EXPECT_EQ(field.id, c.field);
        // The numbers in a case must agree with the table's scope: keygroup 0 exactly for header
        // fields, a zone other than 0 exactly for zone fields.
        EXPECT_EQ(field.scope == sts::FieldScope::Header, c.keygroup == 0);
        EXPECT_EQ(field.scope == sts::FieldScope::Zone, c.zone != 0);
        Bytes after = before;
        // Zone 0 is raised to 1 so that PositionOf gets a zone that exists; the File and Tail
        // bases ignore it.
        const long position = PositionOf(builder, field, c.keygroup, std::max(c.zone, 1));
        // A count of 1 keeps keygroup 2 out of the report; 2 + 1 would ask for a third.
        std::uint8_t& byte = after.at(static_cast<std::size_t>(position));
        // Adding 1 is a change for every byte value, as 255 wraps to 0.
        byte = c.field == FieldId::KeygroupCount ? 1 : static_cast<std::uint8_t>(byte + 1);
        const std::vector<FieldChange> changes = Diff(before, after);
        // Fatal, because the next lines read changes[0].
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes[0].field, c.field);
        EXPECT_EQ(changes[0].keygroup, c.keygroup);
        EXPECT_EQ(changes[0].zone, c.zone);
        // For the count only the first entry is checked, since a keygroup that one side alone
        // counts can add entries of its own.
        if (c.field != FieldId::KeygroupCount) {
            EXPECT_EQ(changes.size(), 1u);
        }
    }
}

TEST(ChangedFields, ListsEveryDifferenceInTableOrder) {
    const Bytes base = Base().Build();
    struct Case {
        const char* why;
        Bytes after;
        std::vector<FieldChange> changes;
    };
    Bytes cut = base;
    // The cut falls where zone 3 of keygroup 2 begins. Its zones 1 and 2 stay whole, while zones 3
    // and 4 and the tail are gone, though the count byte still says two keygroups.
    cut.resize(static_cast<std::size_t>(Base().ZoneOffset(2, 3)));
    // Each set is compared with the same base. In the expected changes std::string() is a name
    // that is there but empty, while std::nullopt is a field the set cannot hold.
    const Case cases[] = {
        {"nothing changed", base, {}},
        {"header bytes, in table order whatever the order they were set in",
         Base()
             .HeaderByte(sts::kIndOutVolumeOffset, 99)
             .HeaderByte(sts::kMainVolumeOffset, 90)
             .HeaderByte(sts::kMainIndOutOffset, 0xFF)
             .Build(),
         {{FieldId::MainIndOut, 0, 0, 3L, 255L},
          {FieldId::MainVolume, 0, 0, 80L, 90L},
          {FieldId::IndOutVolume, 0, 0, 70L, 99L}}},
        {"zone outputs of both keygroups",
         Base()
             .RecordByte(2, sts::kZoneIndOutByte + 0, 12)
             .RecordByte(1, sts::kZoneIndOutByte + 1, 0)
             .RecordByte(1, sts::kZoneIndOutByte + 3, 255)
             .Build(),
         {{FieldId::ZoneIndOut, 1, 2, 5L, 0L},
          {FieldId::ZoneIndOut, 1, 4, 0L, 255L},
          {FieldId::ZoneIndOut, 2, 1, 0L, 12L}}},
        {"a name inserted: what lies after it moves but is not changed",
         Base({{kKick, kKick, "snare.wav", ""}, {0, 1, 0, 0}}).Build(),
         {{FieldId::ZoneName, 1, 2, std::string(), kKick}}},
        {"a name cleared and a TailFlag set",
         Base({{kKick, "", "", ""}, {0, 1, 0, 0}}, {{"", "", "", "hat.wav"}, {0, 1, 0, 0}}).Build(),
         {{FieldId::ZoneName, 1, 3, std::string("snare.wav"), std::string()},
          {FieldId::TailFlag, 2, 0, 0L, 1L}}},
        {"a set that got longer behind its last keygroup", Base().Trailer({1, 2, 3}).Build(), {}},
        {"a set that got shorter: what it can no longer hold is absent",
         cut,
         {{FieldId::ZoneName, 2, 3, std::string(), std::nullopt},
          {FieldId::ZoneName, 2, 4, std::string("hat.wav"), std::nullopt},
          {FieldId::TailFlag, 2, 0, 0L, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Whole lists are compared, so a change too many, one missing or two in the wrong order
        // fails the case.
        EXPECT_EQ(Diff(base, c.after), c.changes);
    }
}

TEST(ChangedFields, AKeygroupOnlyOneSideHasIsAbsentOnTheOther) {
    const Bytes one = SetBuilder().AddKeygroup({"a.wav", "", "", ""}).Build();
    const Bytes two = SetBuilder().AddKeygroup({"a.wav", "", "", ""}).AddKeygroup().Build();
    const std::vector<FieldChange> changes = Diff(one, two);
    // Fatal, as the checks below index up to entry 9.
    ASSERT_EQ(changes.size(), 10u);  // the count, four outputs, four names and the flag
    EXPECT_EQ(changes[0], (FieldChange{FieldId::KeygroupCount, 0, 0, 1L, 2L}));
    // Zone 1's output and name stand next to each other at 1 and 2, so the list does not give all
    // outputs first; the flag closes the keygroup.
    EXPECT_EQ(changes[1], (FieldChange{FieldId::ZoneIndOut, 2, 1, std::nullopt, 0L}));
    EXPECT_EQ(changes[2], (FieldChange{FieldId::ZoneName, 2, 1, std::nullopt, std::string()}));
    EXPECT_EQ(changes[9], (FieldChange{FieldId::TailFlag, 2, 0, std::nullopt, 0L}));
    // Both ways round, the same fields with the values swapped.
    const std::vector<FieldChange> back = Diff(two, one);
    // Equal lengths keep changes[i] within range in the loop.
    ASSERT_EQ(back.size(), changes.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].field, changes[i].field);
        EXPECT_EQ(back[i].before, changes[i].after);
        EXPECT_EQ(back[i].after, changes[i].before);
    }
}

TEST(FormatChange, OneLineEachInOneForm) {
    struct Case {
        FieldChange change;
        std::string line;
    };
    // Numbers stand bare, names in quotes and an absent value as a bare dash, so it can't be taken
    // for an empty name or one that reads "-". The prefix drops the keygroup or zone when it is 0.
    // The escaped name passes its length, 6, because a string built from the literal alone would
    // end at the NUL. "\x1F~" tests both edges of the plain range: 0x1F is escaped, 0x7E is kept.
    const Case cases[] = {
        {{FieldId::MainVolume, 0, 0, 80L, 90L}, "MainVolume: 80 -> 90"},
        {{FieldId::SetName, 0, 0, std::string("KICK"), std::string("SNARE 2")},
         "SetName: \"KICK\" -> \"SNARE 2\""},
        {{FieldId::TailFlag, 3, 0, 0L, 1L}, "keygroup 3 TailFlag: 0 -> 1"},
        {{FieldId::ZoneIndOut, 1, 2, 0L, 1L}, "keygroup 1 zone 2 ZoneIndOut: 0 -> 1"},
        {{FieldId::ZoneName, 1, 2, std::string(), std::string("C:/Samples/kick.wav")},
         "keygroup 1 zone 2 ZoneName: \"\" -> \"C:/Samples/kick.wav\""},
        // Escaped as `stskit info` shows a name: NUL, bytes above 0x7E, the quote, the backslash.
        {{FieldId::ZoneName, 2, 1, std::string("a\0\xE9\"\\b", 6), std::string("\x1F~")},
         "keygroup 2 zone 1 ZoneName: \"a\\x00\\xE9\\x22\\x5Cb\" -> \"\\x1F~\""},
        {{FieldId::TailFlag, 2, 0, 0L, std::nullopt}, "keygroup 2 TailFlag: 0 -> -"},
        {{FieldId::ZoneName, 2, 4, std::nullopt, std::string("hat.wav")},
         "keygroup 2 zone 4 ZoneName: - -> \"hat.wav\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sts::FormatChange(c.change), c.line);
    }
}

}  // namespace
