// The info report read straight from files built in code: decoding, missing values, problems.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"
#include "sts/SetReport.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

// Writes sets built in code to a scratch file, reads them back with ReadSetReport and checks each
// decoded field, missing value and problem text. ReportOf does the round trip for most of the
// tests, and its scratch folder lasts only for the call, so the tests work on the returned report
// alone. A field the file is too short to hold is an empty optional, which the tests keep apart
// from a stored 0 or an empty name. Damage to the set's content still gives a report, with
// sentences in its problems list; only a path that cannot be read gives none.
sts::SetReport ReportOf(const Bytes& bytes) {
    fixtures::TempDir dir;
    const std::string path = dir.File("set.sts");
    EXPECT_TRUE(fixtures::WriteFile(path, bytes));
    std::string error;
    std::optional<sts::SetReport> report = sts::ReadSetReport(path, error);
    EXPECT_TRUE(report.has_value()) << error;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed read is
    // recorded above and an empty report stands in, which avoids dereferencing an empty optional.
    return report.value_or(sts::SetReport{});
}

TEST(DecodeSetName, CodesDigitsBlankLettersAndOthers) {
    struct Case {
        std::vector<unsigned char> codes;
        std::string name;
    };
    // Codes 0 to 9 are the digits, 10 is a blank and 11 to 36 are A to Z, so 21, 19, 13, 21 reads
    // KICK. Anything above 36 becomes "?". Blanks at the end are dropped, but in the fourth row
    // the closing 200 turns into "?" and so keeps the eight blanks before it.
    const Case cases[] = {
        {{21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10}, "KICK01"},
        {{8, 0, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "808"},
        {{11, 10, 36, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "A Z"},  // inner blanks stay
        {{37, 255, 9, 10, 10, 10, 10, 10, 10, 10, 10, 200}, "??9        ?"},
        {std::vector<unsigned char>(12, 10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Building the string from two iterators keeps codes of 0, which are digits here and would
        // end a C string.
        EXPECT_EQ(sts::DecodeSetName(std::string(c.codes.begin(), c.codes.end())), c.name);
    }
}

TEST(InfoReport, ReadsFieldsOfAGoodSet) {
    SetBuilder builder;
    builder.HeaderByte(sts::kMainIndOutOffset, 0xFF)
        .HeaderByte(sts::kMainVolumeOffset, 42)
        .HeaderByte(sts::kIndOutVolumeOffset, 99)
        .RecordByte(2, sts::kZoneIndOutByte + 3, 12)
        .AddKeygroup({"a.wav", "", "", ""}, {0, 1, 0})
        .AddKeygroup();
    const sts::SetReport report = ReportOf(builder.Build());
    EXPECT_EQ(report.length, static_cast<long>(builder.Build().size()));
    EXPECT_EQ(report.setName, "000000000000");  // header bytes 3..14 are 0, the digit 0
    EXPECT_EQ(report.mainIndOut, 255);
    EXPECT_EQ(report.mainVolume, 42);
    EXPECT_EQ(report.keygroupCount, 2);
    EXPECT_EQ(report.indOutVolume, 99);
    EXPECT_EQ(report.tagOffset, builder.TagOffset());
    ASSERT_EQ(report.keygroups.size(), 2u);
    const sts::KeygroupReport& first = report.keygroups[0];
    EXPECT_EQ(first.zoneList, builder.ZoneListOffset(1));
    EXPECT_EQ(first.zones[0].length, 5);
    EXPECT_EQ(first.zones[0].name, "a.wav");
    EXPECT_EQ(first.zones[1].length, 0);
    EXPECT_EQ(first.zones[1].name, "");
    EXPECT_EQ(first.empty, false);
    // The tail was built as 0, 1, 0, so a 1 here shows that the flag is taken from the second tail
    // byte.
    EXPECT_EQ(first.tailFlag, 1);
    const sts::KeygroupReport& second = report.keygroups[1];
    EXPECT_EQ(second.empty, true);
    EXPECT_EQ(second.tailFlag, 0);
    // The builder set the byte at kZoneIndOutByte + 3 in record 2, which is the fourth zone's
    // value and so index 3.
    EXPECT_EQ(second.zoneIndOut[3], 12);
    EXPECT_TRUE(report.problems.empty());
}

TEST(InfoReport, FieldsBeyondTheEndAreMissing) {
    // Keygroup 2's zone 1 name is cut after 3 of its 10 bytes; keygroup 3 has no marker.
    SetBuilder builder;
    // Three parameter records are written but only two keygroups get a marked zone list, so
    // keygroup 3 has a record and nothing to find by its marker.
    builder.AddKeygroup().AddKeygroup({"0123456789", "", "", ""}).Count(3).Records(3);
    Bytes bytes = builder.Build();
    bytes.resize(static_cast<std::size_t>(builder.ZoneOffset(2, 1) + sts::kZoneEntryHeader + 3));
    const sts::SetReport report = ReportOf(bytes);
    ASSERT_EQ(report.keygroups.size(), 3u);

    const sts::KeygroupReport& cut = report.keygroups[1];
    EXPECT_EQ(cut.zoneList, builder.ZoneListOffset(2));
    // The entry's header is whole, so the length of 10 is known even though 7 bytes of the name
    // are gone. A partly present name is reported as missing, not as a shortened one.
    EXPECT_EQ(cut.zones[0].length, 10);
    EXPECT_FALSE(cut.zones[0].name.has_value());
    for (int zone = 1; zone < 4; ++zone) {
        EXPECT_FALSE(cut.zones[zone].length.has_value());
        EXPECT_FALSE(cut.zones[zone].name.has_value());
    }
    EXPECT_EQ(cut.empty, false);  // zone 1 holds a name, whatever follows
    EXPECT_FALSE(cut.tailFlag.has_value());

    const sts::KeygroupReport& absent = report.keygroups[2];
    EXPECT_FALSE(absent.zoneList.has_value());
    // Emptiness has three answers: true, false, and missing when there is no zone list to judge
    // by.
    EXPECT_FALSE(absent.empty.has_value());
    EXPECT_FALSE(absent.zones[0].length.has_value());
    EXPECT_EQ(absent.zoneIndOut[0], 0);  // its record lies before the zone lists and is read
    EXPECT_EQ(report.problems,
              std::vector<std::string>{"The keygroup count is 3 but the file holds markers for "
                                       "only 2: keygroup 3 cannot be found."});
}

TEST(InfoReport, ShortFileHasMissingHeaderFieldsAndNoTag) {
    // Bytes 0 to 22 exist, which covers the name in bytes 3 to 14 and the main ind/out byte.
    const sts::SetReport report = ReportOf(Bytes(23, 7));
    EXPECT_EQ(report.length, 23);
    EXPECT_TRUE(report.setName.has_value());
    EXPECT_EQ(report.mainIndOut, 7);
    EXPECT_FALSE(report.mainVolume.has_value());  // byte 23 is the first one past the end
    EXPECT_FALSE(report.keygroupCount.has_value());
    EXPECT_FALSE(report.indOutVolume.has_value());
    EXPECT_FALSE(report.tagOffset.has_value());
    EXPECT_TRUE(report.keygroups.empty());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("no \"CWDT\" tag"), std::string::npos);

    // ReportOf expects a report here too: a file of no bytes is readable, and merely has all these
    // fields missing.
    const sts::SetReport empty = ReportOf({});
    EXPECT_EQ(empty.length, 0);
    EXPECT_FALSE(empty.setName.has_value());
    EXPECT_FALSE(empty.mainIndOut.has_value());
}

#ifndef _WIN32
// Opening a FIFO for reading normally blocks until something opens it for writing, which nothing
// does here. A reader that simply opened the path would hang this test instead of failing it.
TEST(InfoReport, AFifoOrAFolderIsRefusedWithoutWaiting) {
    fixtures::TempDir dir;
    const std::string fifo = dir.File("pipe.sts");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.Path().string()}) {
        std::string error;
        EXPECT_FALSE(sts::ReadSetReport(path, error).has_value());
        EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    }
}
#endif

TEST(InfoReport, StrayPairsAreNamedWhereTheyShiftTheNumbering) {
    struct Case {
        const char* what;
        SetBuilder builder;
        std::string problem;
    };
    // Markers are numbered in the order their "CW" pairs occur, so a stray pair takes the number
    // of the next real one. In the second case keygroups 1 and 2 are found correctly and the pair
    // in the zone name is then taken for keygroup 3. The sentence ends in "and later" only when
    // counted keygroups follow the shifted one; in the third case keygroup 2 is the last.
    Case cases[] = {
        {"in a parameter record",
         SetBuilder().RecordByte(1, 10, 'C').RecordByte(1, 11, 'W').AddEmptyKeygroups(3),
         "Keygroup 1's marker lies before the end of the parameter area: a stray \"CW\" shifts "
         "the numbering of keygroups 1 and later."},
        {"in a zone name",
         SetBuilder().AddKeygroup().AddKeygroup({"", "", "x/CW.wav", ""}).AddEmptyKeygroups(2),
         "Keygroup 3's marker lies inside keygroup 2's zone entries: a stray \"CW\" shifts the "
         "numbering of keygroups 3 and later."},
        {"in the last keygroup's ZoneData",
         SetBuilder().ZoneData({'C', 'W', 0}).AddEmptyKeygroups(2),
         "Keygroup 2's marker lies inside keygroup 1's zone entries: a stray \"CW\" shifts the "
         "numbering of keygroup 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sts::SetReport report = ReportOf(c.builder.Build());
        ASSERT_FALSE(report.problems.empty());
        // Only the first problem is compared, so a shifted numbering may lead to further ones
        // without failing the case.
        EXPECT_EQ(report.problems.front(), c.problem);
    }
    // A pair after the last keygroup's zone entries shifts nothing that is counted.
    EXPECT_TRUE(
        ReportOf(SetBuilder().AddEmptyKeygroups(2).Trailer({'C', 'W'}).Build()).problems.empty());
}

}  // namespace
