// The check that a file is a sample set: sets of every shape the suite takes pass, wave files,
// files without the tag and sets whose records are cut off are refused with their reason.
#include <gtest/gtest.h>

#include <string>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/SetCheck.h"
#include "support/Bytes.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

constexpr char kWave[] = "it is a wave file";
constexpr char kNoTag[] = "it has no \"CWDT\" tag";
constexpr char kCut[] = "its keygroup records run past its end";
constexpr char kTooLarge[] = "it is larger than 16 MiB";

Bytes Resized(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(NotASetReason, PassesSetsAndNamesWhatMakesAFileNoSet) {
    SetBuilder two;
    two.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}).AddEmptyKeygroups(1);
    const auto recordsEnd = static_cast<std::size_t>(two.RecordOffset(2) + sts::kRecordLength);
    SetBuilder countZero;
    countZero.AddEmptyKeygroups(2).Count(0);
    SetBuilder countZeroNoTag;
    countZeroNoTag.NoTag().AddEmptyKeygroups(1).Count(0);
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup({"C:/Samples/kick.wav", "", "", ""});
    SetBuilder hiddenTag;  // the only tag follows a C, which the search consumes as a mismatch
    hiddenTag.NoTag().Gap(ststest::ToBytes("CCWDT")).AddEmptyKeygroups(1);
    SetBuilder moreThanRecorded;  // a count of 3, and the file ends inside record 3
    moreThanRecorded.AddEmptyKeygroups(1).Count(3);
    Bytes text(300, 'x');
    const std::string words = "These are notes about a song, not a sample set at all. ";
    std::copy(words.begin(), words.end(), text.begin());
    const Bytes wave = ststest::WaveFile();
    Bytes riffOnly = wave;  // RIFF without WAVE: no wave file, and no set either
    riffOnly[8] = 'A';
    SetBuilder largest;
    largest.AddEmptyKeygroups(1);
    const Bytes built = largest.Build();
    largest.Trailer(Bytes(static_cast<std::size_t>(sts::kLargestSetBytes) - built.size(), 0));

    const struct Case {
        const char* why;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"a set of two keygroups", two.Build(), ""},
        {"the template new sets are made from", fixtures::MakeTemplate(), ""},
        {"a set whose records end at its last byte", Resized(two.Build(), recordsEnd), ""},
        {"a count of 0", countZero.Build(), ""},
        {"a count of 0 and no tag: no records to find", countZeroNoTag.Build(), ""},
        {"an empty file: no keygroups", {}, ""},
        {"a file of 42 bytes: no count byte", Bytes(42, 1), ""},
        {"the largest file taken", largest.Build(), ""},
        {"a one-second stereo wave file", wave, kWave},
        {"a wave header alone, whose byte 42 is 0", Resized(wave, 44), kWave},
        {"a wave header cut to 12 bytes", Resized(wave, 12), kWave},
        {"a RIFF file that is no wave", riffOnly, kNoTag},
        {"a set without its tag", noTag.Build(), kNoTag},
        {"a tag the format's search does not find", hiddenTag.Build(), kNoTag},
        {"text with a non-zero byte 42", text, kNoTag},
        {"a set cut inside its last record", Resized(two.Build(), recordsEnd - 1), kCut},
        {"a set cut right after its tag", Resized(two.Build(), two.RecordOffset(1)), kCut},
        {"a count above the records present", moreThanRecorded.Build(), kCut},
        {"one byte over the largest", Resized(largest.Build(), largest.Build().size() + 1),
         kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(sts::NotASetReason(c.bytes), c.reason);
    }
}

// The tag is the one SeekKeygroupRecord finds: where the search finds none, neither does the
// check, whatever bytes that look like a tag the file holds.
TEST(NotASetReason, FindsTheTagWhereTheFormatsSearchFindsIt) {
    for (const char* start : {"xxCWDTxx", "CCWDTxx", "CWCWDTxx", "CWDCWDT", "CWDxCWDT", "xxCWD"}) {
        SCOPED_TRACE(start);
        Bytes bytes = ststest::ToBytes(std::string(start) + std::string(300, 'x'));
        bytes[sts::kKeygroupCountOffset] = 1;
        const ststest::SetFile file(bytes);
        const bool found = sts::SeekKeygroupRecord(file.get(), 1);
        EXPECT_EQ(sts::NotASetReason(bytes), found ? "" : kNoTag);
    }
}

}  // namespace
