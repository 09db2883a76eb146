// Mellish's adding: paths into the empty keygroups in order, and every check before a write.
#include "jobs/AddSamples.h"

#include <gtest/gtest.h>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using jobs::AddOutcome;

// Stored names use forward slashes, while the paths handed to AddSamples use backslashes. This one
// stands for a name already in the set, so the keygroup holding it counts as occupied.
const std::string kHat = "C:/Samples/hat.wav";
// The tail of a keygroup no sample has been added to. Its second byte is 0, so the change to
// kFlaggedTail shows up when whole files are compared.
const Bytes kTail{0x00, 0x00, 0x00, 0x00};
const Bytes kFlaggedTail{0x00, 0x01, 0x00, 0x00};  // TailFlag is the tail's second byte

class AddSamplesTest : public ::testing::Test {
protected:
    // Puts the given bytes at m_path. A failed write is an EXPECT, so it marks the test as failed
    // but lets it run on.
    std::string Write(const Bytes& bytes) {
        EXPECT_TRUE(fixtures::WriteFile(m_path, bytes));
        return m_path;
    }
    // Must stay declared before m_path, whose initializer calls m_dir.File; members are
    // initialized in declaration order.
    fixtures::TempDir m_dir;
    std::string m_path = m_dir.File("set.sts");
};

// Keygroups 3, 5 and 6 hold their name in zone 3, 4 and 2 in turn, so a keygroup whose first zone
// is blank is still passed over if another zone has a name.
TEST_F(AddSamplesTest, FillsTheEmptyKeygroupsInAscendingOrder) {
    // Keygroups 2, 4 and 7 are empty; the others hold a name in one zone each.
    const auto build = [](const std::array<std::string, 3>& placed, const Bytes& flagged) {
        // One builder makes both the input and the expected file. A blank name gives an untouched
        // keygroup with kTail; a real name goes into zones 1 and 2 and brings the flagged tail
        // with it.
        SetBuilder builder;
        builder.AddKeygroup({kHat, "", "", ""})
            .AddKeygroup({placed[0], placed[0], "", ""}, placed[0].empty() ? kTail : flagged)
            .AddKeygroup({"", "", kHat, ""})
            .AddKeygroup({placed[1], placed[1], "", ""}, placed[1].empty() ? kTail : flagged)
            .AddKeygroup({"", "", "", kHat})
            .AddKeygroup({"", kHat, "", ""})
            .AddKeygroup({placed[2], placed[2], "", ""}, placed[2].empty() ? kTail : flagged);
        return builder.Build();
    };
    Write(build({"", "", ""}, kTail));

    const AddOutcome outcome = jobs::AddSamples(
        m_path, {"C:\\Samples\\kick.wav", "C:\\Samples\\Snare 2.wav", "D:\\tom.wav"});
    EXPECT_EQ(outcome.result, AddOutcome::Completed);
    EXPECT_EQ(outcome.text, "");
    // Comparing the whole file also proves that the occupied keygroups kept their bytes. The
    // expected names have the backslashes turned into slashes, and the three paths land in
    // keygroups 2, 4 and 7.
    EXPECT_EQ(fixtures::ReadFile(m_path),
              build({"C:/Samples/kick.wav", "C:/Samples/Snare 2.wav", "D:/tom.wav"}, kFlaggedTail));
}

TEST_F(AddSamplesTest, RefusesTheBatchBeforeAnyWrite) {
    SetBuilder twoEmpty;
    twoEmpty.AddKeygroup({kHat, "", "", ""}).AddEmptyKeygroups(2);
    SetBuilder zeroCount;
    // Three empty keygroups are present, but the count byte says 0, and the refusal expected below
    // shows that the count byte wins.
    zeroCount.AddEmptyKeygroups(3).Count(0);
    SetBuilder manyEmpty;
    manyEmpty.AddEmptyKeygroups(255);
    const std::string longPath = "C:\\" + std::string(249, 'a') + ".wav";  // 256 bytes
    // 3 + 248 + 4 = 255 bytes, the longest path accepted. It comes first in its case, so the
    // outcome must name longPath and not this one.
    const std::string path255 = "C:\\" + std::string(248, 'a') + ".wav";
    const std::vector<std::string> thousandAndOne(1001, "C:\\Samples\\kick.wav");

    const struct Case {
        const char* why;
        Bytes set;
        std::vector<std::string> waves;
        AddOutcome::Result result;
        // The refused path exactly as the caller gave it, backslashes included. It stays blank
        // when the count check refuses the batch, since no single path is to blame.
        std::string path;
        std::string text;
    } cases[] = {
        {"too few empty keygroups",
         twoEmpty.Build(),
         {"C:\\a.wav", "C:\\b.wav", "C:\\c.wav"},
         AddOutcome::NotEnoughKeygroups,
         "",
         "Not enough empty keygroups in .sts file. Aborting..."},
        {"count byte 0",
         zeroCount.Build(),
         {"C:\\a.wav"},
         AddOutcome::NotEnoughKeygroups,
         "",
         "Not enough empty keygroups in .sts file. Aborting..."},
        {"no count byte",
         Bytes(42, 0),
         {"C:\\a.wav"},
         AddOutcome::NotEnoughKeygroups,
         "",
         "Not enough empty keygroups in .sts file. Aborting..."},
        {"more than 1000 paths meet the same count check", manyEmpty.Build(), thousandAndOne,
         AddOutcome::NotEnoughKeygroups, "",
         "Not enough empty keygroups in .sts file. Aborting..."},
        {"a path over 255 bytes after a good one",
         twoEmpty.Build(),
         {path255, longPath},
         AddOutcome::PathRefused,
         longPath,
         "The path " + longPath + " is longer than 255 characters. No samples were added"},
        {"a path holding CW",
         twoEmpty.Build(),
         {"C:\\a.wav", "C:\\Samples\\CW\\kick.wav"},
         AddOutcome::PathRefused,
         "C:\\Samples\\CW\\kick.wav",
         "The path C:\\Samples\\CW\\kick.wav contains CW, which a .sts file cannot store. No "
         "samples were added"},
        {"an empty path",
         twoEmpty.Build(),
         {"C:\\a.wav", ""},
         AddOutcome::PathRefused,
         "",
         "An empty path cannot be stored in a .sts file. No samples were added"},
    };
    // The three path cases offer two waves for two empty keygroups, so the count check passes and
    // the path check decides. The bad path is second each time: the unchanged file shows that the
    // whole list is checked before the first sample is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Write(c.set);
        const AddOutcome outcome = jobs::AddSamples(m_path, c.waves);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.path, c.path);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(fixtures::ReadFile(m_path), c.set);
    }
}

TEST_F(AddSamplesTest, TheSetPathIsCheckedFirst) {
    SetBuilder full;  // no empty keygroup: the set path's faults must come before the count
    full.AddKeygroup({kHat, "", "", ""});
    Write(full.Build());
    const struct Case {
        const char* why;
        std::string setPath;
        AddOutcome::Result result;
        // Compared in full, so the newline ending both open failures is part of the expected text.
        std::string text;
    } cases[] = {
        {"no set chosen", "", AddOutcome::NoSetFile, "You must specifiy a .sts file first"},
        {"missing", m_dir.File("gone.sts"), AddOutcome::OpenFailed,
         "Could not open the .sts file you specified\n"},
        {"a folder", m_dir.Path().string(), AddOutcome::OpenFailed,
         "Could not open the .sts file you specified\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The wave is a valid path, which leaves the set path as the only cause of these results.
        const AddOutcome outcome = jobs::AddSamples(c.setPath, {"C:\\a.wav"});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.text, c.text);
    }
    EXPECT_EQ(fixtures::ReadFile(m_path), full.Build());
}

TEST_F(AddSamplesTest, AFailedFlagWriteStopsTheBatchNamingTheWave) {
    // Keygroup 3's tail is one byte long, so its TailFlag lies beyond the end of the file.
    const auto build = [](const std::string& one, const std::string& two, const Bytes& lastTail) {
        SetBuilder builder;
        // Keygroup 1 is occupied, so the first wave goes to keygroup 2 and the second to keygroup
        // 3. The last tail is a separate argument because it stays one byte long before and after.
        builder.AddKeygroup({kHat, "", "", ""})
            .AddKeygroup({one, one, "", ""}, one.empty() ? kTail : kFlaggedTail)
            .AddKeygroup({two, two, "", ""}, lastTail);
        return builder.Build();
    };
    Write(build("", "", Bytes{0x00}));

    const AddOutcome outcome = jobs::AddSamples(m_path, {"C:\\a.wav", "C:\\b.wav"});
    EXPECT_EQ(outcome.result, AddOutcome::WriteFailed);
    EXPECT_EQ(outcome.path, "C:\\b.wav");
    EXPECT_EQ(outcome.text,
              "Could not add C:\\b.wav to the .sts file. The files before it were added. "
              "Aborting...");
    // The first sample stays placed; the failing one is taken back whole.
    EXPECT_EQ(fixtures::ReadFile(m_path), build("C:/a.wav", "", Bytes{0x00}));
}

TEST_F(AddSamplesTest, ASampleThatWouldShiftTheNumberingIsTakenBackWhole) {
    // A name of 87 bytes ending in "C" would meet zone 2's NameLength 87, a "W": the pair would
    // renumber every later keygroup, so zone 2 refuses it and zone 1's copy is taken back.
    const std::string shifting = "/" + std::string(85, 'x') + "C";
    // The length matters because 87 is the character code of "W". With another length the
    // NameLength byte would not complete the pair, and the test would no longer reach the refusal.
    ASSERT_EQ(shifting.size(), 87u);
    SetBuilder builder;
    builder.AddKeygroup({"C:/a.wav", "C:/a.wav", "", ""}, kFlaggedTail).AddEmptyKeygroups(2);
    Write(builder.Build());

    // The name holds no CW by itself and is under 255 bytes, so it passes the checks made up front
    // and fails only on being placed. The second wave must not be tried: keygroup 3 is still empty
    // afterwards.
    const AddOutcome outcome = jobs::AddSamples(m_path, {shifting, "C:\\b.wav"});
    EXPECT_EQ(outcome.result, AddOutcome::WriteFailed);
    EXPECT_EQ(outcome.path, shifting);
    EXPECT_EQ(fixtures::ReadFile(m_path), builder.Build());
}

TEST_F(AddSamplesTest, ASampleThatCannotBePlacedSaysWhy) {
    // Keygroup 1 has no tail, so its flag lands on the "W" of keygroup 2's marker: the keygroups
    // after it are numbered one lower, and the last empty one is gone.
    SetBuilder noTail;
    // Three keygroups are counted at the start, so three waves are let in. After the first sample,
    // the old keygroup 3 is numbered 2 and takes the second, leaving none for the third.
    noTail.AddKeygroup({}, Bytes{}).AddEmptyKeygroups(2);
    SetBuilder shortLastTail;  // keygroup 3's TailFlag lies beyond the end of the file
    shortLastTail.AddKeygroup({kHat, "", "", ""}).AddEmptyKeygroups(1).AddKeygroup({}, Bytes{0});
    SetBuilder pairing;  // an 87-byte name ending in "C" meets zone 2's NameLength 87, a "W"
    pairing.AddKeygroup({kHat, "", "", ""}).AddEmptyKeygroups(2);
    const std::string shifting = "/" + std::string(85, 'x') + "C";
    const struct Case {
        const char* why;
        Bytes set;
        std::vector<std::string> waves;
        // Numbers, from 1, of the keygroups filled before the failure, as they were numbered when
        // each sample was placed.
        std::vector<int> placed;
        std::string reason;
    } cases[] = {
        {"no empty keygroup left",
         noTail.Build(),
         {"C:\\a.wav", "C:\\b.wav", "C:\\c.wav"},
         {1, 2},
         "no empty keygroup was left for it"},
        {"a flag beyond the end",
         shortLastTail.Build(),
         {"C:\\a.wav", "C:\\b.wav"},
         {2},
         "the TailFlag of keygroup 3 lies beyond the end of the file or could not be written"},
        {"a name that would pair",
         pairing.Build(),
         {"C:\\a.wav", shifting},
         {2},
         "its name would form CW with the bytes beside it in keygroup 3, or that keygroup begins "
         "at a stray CW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Write(c.set);
        const AddOutcome outcome = jobs::AddSamples(m_path, c.waves);
        EXPECT_EQ(outcome.result, AddOutcome::WriteFailed);
        // Waves are placed in order, one keygroup each, so the number placed is also the index of
        // the wave that failed. With {1, 2} placed, that is waves[2], "C:\\c.wav". A case must
        // therefore list more waves than placed keygroups.
        EXPECT_EQ(outcome.path, c.waves[c.placed.size()]);
        EXPECT_EQ(outcome.keygroups, c.placed);
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

}  // namespace
