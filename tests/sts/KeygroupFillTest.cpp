// The one-scan fill of empty keygroups against the fill made with the stream routines alone: the
// same result and the same bytes, on sets built to trip the marker scan and on random ones.
#include "sts/KeygroupFill.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"
#include "sts/Stream.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using sts::FillResult;

struct Filled {
    FillResult result;
    Bytes bytes;
    int empty = -1;
};

Filled WithReference(const Bytes& set, const std::vector<std::string>& paths) {
    sts::MemoryStream stream(set);
    Filled filled;
    filled.empty = sts::CountEmptyKeygroups(stream.get());
    filled.result = sts::ReferenceFillKeygroups(stream.get(), paths);
    EXPECT_TRUE(stream.Take(filled.bytes));
    return filled;
}

Filled InOnePass(const Bytes& set, const std::vector<std::string>& paths) {
    sts::MemoryStream stream(set);
    sts::StreamFill fill(stream.get());
    Filled filled;
    EXPECT_TRUE(fill.Read());
    filled.empty = fill.EmptyKeygroups();
    filled.result = fill.Place(paths);
    EXPECT_TRUE(fill.Written());
    EXPECT_TRUE(stream.Take(filled.bytes));
    return filled;
}

// Both fills of the set; the one-pass fill's answer, once it is the reference's.
Filled ExpectSameFill(const Bytes& set, const std::vector<std::string>& paths) {
    const Filled reference = WithReference(set, paths);
    Filled fast = InOnePass(set, paths);
    EXPECT_EQ(fast.empty, reference.empty);
    EXPECT_EQ(fast.result.stop, reference.result.stop);
    EXPECT_EQ(fast.result.keygroup, reference.result.keygroup);
    EXPECT_EQ(fast.result.keygroups, reference.result.keygroups);
    EXPECT_EQ(fast.bytes, reference.bytes);
    return fast;
}

std::vector<std::string> Paths(int count, const std::string& stem = "C:/Samples/take") {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        paths.push_back(stem + std::to_string(i) + ".wav");
    }
    return paths;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> keygroups;
    for (int k = first; k <= last; ++k) {
        keygroups.push_back(k);
    }
    return keygroups;
}

TEST(KeygroupFill, PlacesAsTheStreamRoutinesDo) {
    const std::string hat = "C:/Samples/hat.wav";
    SetBuilder full255;
    full255.AddEmptyKeygroups(255);
    SetBuilder gaps;  // keygroups 2, 4 and 7 empty
    gaps.AddKeygroup({hat, "", "", ""})
        .AddKeygroup()
        .AddKeygroup({"", "", hat, ""})
        .AddKeygroup()
        .AddKeygroup({"", "", "", hat})
        .AddKeygroup({"", hat, "", ""})
        .AddKeygroup();
    SetBuilder noneEmpty;
    noneEmpty.AddKeygroup({hat, "", "", ""}).AddKeygroup({"", hat, "", ""});
    SetBuilder zeroCount;
    zeroCount.AddEmptyKeygroups(3).Count(0);
    SetBuilder strayInName;  // keygroup 1's "CW" counts as a marker: every later number moves
    strayInName.AddKeygroup({"D:/CW/x.wav", "", "", ""}).AddEmptyKeygroups(3);
    SetBuilder strayInTail;
    strayInTail.AddKeygroup({}, Bytes{0, 0, 'C', 'W', 0, 0}).AddEmptyKeygroups(3);
    SetBuilder
        endsInC;  // zone 4's name ends in "C" right before the next marker, which it swallows
    endsInC.AddKeygroup({"", "", "", "D:/x/C"}, Bytes{}).AddEmptyKeygroups(3);
    SetBuilder tails;  // no tail, a tail of one byte (the flag lands on the next marker), two, many
    tails.AddKeygroup({}, Bytes{})
        .AddKeygroup({}, Bytes{0})
        .AddKeygroup({}, Bytes{0, 0})
        .AddKeygroup({}, Bytes(100, 0))
        .AddKeygroup({}, Bytes{0});
    SetBuilder lastWithoutTail;  // the last flag lies beyond the end of the file
    lastWithoutTail.AddEmptyKeygroups(2).AddKeygroup({}, Bytes{});
    SetBuilder cut;
    cut.AddEmptyKeygroups(4);
    Bytes cutShort = cut.Build();
    cutShort.resize(static_cast<std::size_t>(cut.ZoneOffset(3, 3)));
    SetBuilder noTag;
    noTag.AddEmptyKeygroups(3).NoTag();
    // No tag, until keygroup 1's flag, written over the "D" of zone 4's ZoneData "C" and its tail's
    // "WD", lets the search find the "CWDT" behind it: the parameter records it promises then
    // cover the later keygroups. (The tail's two pairs count as markers 2 and 3; its zeros let
    // keygroup 3's walk end before keygroup 4's list.)
    Bytes hiddenTag{'W', 'D', 'C', 'W', 'D', 'T'};
    hiddenTag.resize(88, 0);
    SetBuilder uncoversTag;
    uncoversTag.NoTag()
        .ZoneData({1, 2, 'C'})
        .AddKeygroup({"C:/a.wav", "", "", ""})
        .AddKeygroup({}, hiddenTag)
        .AddEmptyKeygroups(3);
    SetBuilder markerData;  // ZoneData that a name's length or first byte would pair with
    markerData.ZoneData({'W', 'C', 'C'}).AddEmptyKeygroups(4);
    SetBuilder moreCounted;  // the count promises keygroup 4, which has no marker
    moreCounted.AddEmptyKeygroups(3).Count(4).Records(4);

    const std::string ending67 = "/" + std::string(65, 'x') + "C";  // NameLength 67 is "C"
    const std::string length87 = "/" + std::string(86, 'y');        // NameLength 87 is "W"
    const std::string startsW = "W:/a.wav";

    const struct Case {
        const char* why;
        Bytes set;
        std::vector<std::string> paths;
        FillResult::Stop stop;
        std::vector<int> placed;
    } cases[] = {
        {"255 empty keygroups, 255 paths", full255.Build(), Paths(255), FillResult::AllPlaced,
         Range(1, 255)},
        {"255 empty keygroups, 16 paths", full255.Build(), Paths(16), FillResult::AllPlaced,
         Range(1, 16)},
        {"the gaps in ascending order", gaps.Build(), Paths(3), FillResult::AllPlaced, {2, 4, 7}},
        {"more paths than empty keygroups",
         gaps.Build(),
         Paths(4),
         FillResult::NoEmptyKeygroup,
         {2, 4, 7}},
        {"no empty keygroup", noneEmpty.Build(), Paths(1), FillResult::NoEmptyKeygroup, {}},
        {"count byte 0", zeroCount.Build(), Paths(1), FillResult::NoEmptyKeygroup, {}},
        {"no count byte", Bytes(42, 0), Paths(1), FillResult::NoEmptyKeygroup, {}},
        {"no paths", full255.Build(), {}, FillResult::AllPlaced, {}},
        {"a stray CW in a name: keygroup 3 begins inside keygroup 2's entries",
         strayInName.Build(),
         Paths(3),
         FillResult::NameRefused,
         {}},
        {"a stray CW in a tail", strayInTail.Build(), Paths(4), FillResult::NameRefused, {1}},
        {"a name ending in C before a marker",
         endsInC.Build(),
         Paths(3),
         FillResult::NoEmptyKeygroup,
         {2, 3}},
        {"tails of 0, 1, 2, 100 and 1 bytes",
         tails.Build(),
         Paths(5),
         FillResult::FlagFailed,
         {1, 2, 3}},
        {"the last keygroup has no tail",
         lastWithoutTail.Build(),
         Paths(3),
         FillResult::FlagFailed,
         {1, 2}},
        {"a set cut short", cutShort, Paths(3), FillResult::NoEmptyKeygroup, {1, 2}},
        {"no tag: keygroup 1's marker is the first pair",
         noTag.Build(),
         Paths(3),
         FillResult::NoEmptyKeygroup,
         {1, 2}},
        {"a flag that uncovers a tag", uncoversTag.Build(), Paths(3), FillResult::NameRefused, {1}},
        {"names of length 67 and 87 and one starting in W beside ZoneData WCC",
         markerData.Build(),
         {ending67, length87, startsW, "C:/a.wav"},
         FillResult::NameRefused,
         {}},
        {"names of length 67 and 87",
         full255.Build(),
         {ending67, length87, startsW},
         FillResult::AllPlaced,
         {1, 2, 3}},
        {"more keygroups counted than marked",
         moreCounted.Build(),
         Paths(4),
         FillResult::NoEmptyKeygroup,
         {1, 2, 3}},
        {"a path holding CW and an empty path are the caller's to refuse",
         gaps.Build(),
         {"C:/a.wav", "", "C:/CW.wav"},
         FillResult::NameRefused,
         {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Filled filled = ExpectSameFill(c.set, c.paths);
        EXPECT_EQ(filled.result.stop, c.stop);
        EXPECT_EQ(filled.result.keygroups, c.placed);
    }
}

TEST(KeygroupFill, BuildsTheFilledSetFromTheFirstChangedByte) {
    // Keygroup 1 holds a sample; 2 and 3 are empty. The new bytes start at keygroup 2's first
    // name and end with the set's own last byte, and a second batch goes on where the first ended.
    const Bytes flagged{0x00, 0x01, 0x00, 0x00};
    const auto build = [&](const std::string& two, const std::string& three) {
        SetBuilder builder;
        builder.AddKeygroup({"C:/a.wav", "C:/a.wav", "", ""}, flagged)
            .AddKeygroup({two, two, "", ""}, two.empty() ? Bytes(4, 0) : flagged)
            .AddKeygroup({three, three, "", ""}, three.empty() ? Bytes(4, 0) : flagged);
        return builder;
    };
    const SetBuilder before = build("", "");
    const Bytes set = before.Build();
    sts::KeygroupFill fill(set.data(), set.size());
    EXPECT_EQ(fill.EmptyKeygroups(), 2);
    EXPECT_EQ(fill.Place({"C:/b.wav"}).keygroups, std::vector<int>{2});
    EXPECT_EQ(fill.ChangedFrom(), before.ZoneOffset(2, 1));
    Bytes whole(set.begin(), set.begin() + fill.ChangedFrom());
    whole.insert(whole.end(), fill.Changed().begin(), fill.Changed().end());
    EXPECT_EQ(whole, build("C:/b.wav", "").Build());
    EXPECT_EQ(fill.EmptyKeygroups(), 1);

    EXPECT_EQ(fill.Place({"C:/c.wav"}).keygroups, std::vector<int>{3});
    whole.assign(set.begin(), set.begin() + fill.ChangedFrom());
    whole.insert(whole.end(), fill.Changed().begin(), fill.Changed().end());
    EXPECT_EQ(whole, build("C:/b.wav", "C:/c.wav").Build());
}

TEST(KeygroupFill, FillsAFileStreamAsAMemoryStream) {
    SetBuilder builder;
    builder.AddKeygroup({"C:/a.wav", "", "", ""}).AddEmptyKeygroups(3);
    const std::vector<std::string> paths = Paths(2);
    const Filled reference = WithReference(builder.Build(), paths);
    ststest::SetFile file(builder.Build());
    sts::StreamFill fill(file.get());
    ASSERT_TRUE(fill.Read());
    EXPECT_EQ(fill.Place(paths), reference.result);
    EXPECT_TRUE(fill.Written());
    EXPECT_EQ(file.Bytes(), reference.bytes);
    EXPECT_EQ(reference.result.keygroups, (std::vector<int>{2, 3}));
}

// Random sets whose names, tails and ZoneData are drawn from the bytes the scans care about, cut
// short or miscounted now and then, filled with paths of such bytes too.
TEST(KeygroupFill, MatchesTheReferenceOnRandomSets) {
    std::mt19937 random(20261225);
    const std::string alphabet{'C', 'W', 'D', 'T', 'a', 'C', '/', '\0', 'W'};
    const auto pick = [&](int most) { return static_cast<int>(random() % (most + 1)); };
    const auto text = [&](int most) {
        std::string s(static_cast<std::size_t>(pick(most)), 'a');
        for (char& c : s) {
            c = alphabet[random() % alphabet.size()];
        }
        return s;
    };
    int placedAll = 0;
    int stopped = 0;
    for (int round = 0; round < 3000; ++round) {
        SetBuilder builder;
        if (pick(8) == 0) {
            builder.NoTag();
        }
        const std::array<unsigned char, 3> data{
            static_cast<unsigned char>(alphabet[random() % alphabet.size()]),
            static_cast<unsigned char>(pick(3)), static_cast<unsigned char>(pick(3))};
        builder.ZoneData(std::array<std::uint8_t, 3>{data[0], data[1], data[2]});
        const int keygroups = 1 + pick(7);
        for (int k = 0; k < keygroups; ++k) {
            std::array<std::string, 4> names;
            if (pick(2) == 0) {
                names[static_cast<std::size_t>(pick(3))] = text(6);
            }
            const std::string tail = pick(3) == 0 ? text(4) : std::string(4, '\0');
            builder.AddKeygroup(names, Bytes(tail.begin(), tail.end()));
        }
        if (pick(6) == 0) {
            builder.Count(pick(keygroups + 2));
        }
        Bytes set = builder.Build();
        if (pick(6) == 0) {
            set.resize(set.size() - static_cast<std::size_t>(pick(30)) % set.size());
        }
        std::vector<std::string> paths;
        for (int i = pick(keygroups + 1); i > 0; --i) {
            std::string path = text(5);
            path += pick(1) == 0 ? "C" : ".wav";
            paths.push_back(pick(10) == 0 ? std::string(67 + 20 * pick(1), 'x') : path);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Filled filled = ExpectSameFill(set, paths);
        if (HasFailure()) {
            break;
        }
        placedAll += filled.result.stop == FillResult::AllPlaced && !paths.empty();
        stopped += filled.result.stop != FillResult::AllPlaced;
    }
    // The rounds reach both ends of the fill, not only its refusals.
    EXPECT_GT(placedAll, 300);
    EXPECT_GT(stopped, 300);
}

}  // namespace
