// Corvane's conversion: set names, paths, the bytes of a created set and every refusal.
#include "jobs/Conversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Access.h"
#include "sts/File.h"
#include "sts/Layout.h"
#include "sts/PathSyntax.h"
#include "support/Listing.h"
#ifndef _WIN32
#include "support/Limited.h"
#endif

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using jobs::CreateOutcome;
using jobs::SetName;

// Code 10 stands both for padding and for a character without a code of its own, such as "_" or
// "[", so a name with nothing to code comes out as twelve tens and not as zeros, since 0 is the
// code of the digit "0".
constexpr SetName kBlankName{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// An older set of `size` bytes for a new one to replace: one without keygroups.
Bytes OlderSet(std::size_t size) {
    // The size must be greater than the keygroup count's offset, or the next line writes outside
    // the vector. The 0x42 filler makes old bytes easy to tell from a new set's in a byte
    // comparison.
    Bytes older(size, 0x42);
    older[sts::kKeygroupCountOffset] = 0;
    return older;
}

// The name is what lies between the last separator, of either kind, and the last four characters;
// it is cut or padded to twelve codes. Digits code as 0 to 9, and the characters from ":" to "Z"
// as their ASCII value less 54: "K" is 75, so 21, and "?" is 63, so 9. "bassdrum_deep_long" stops
// after "bassdrum_dee".
TEST(DeriveSetName, CodesTheUppercasedFileNameWithoutItsExtension) {
    const struct Case {
        const char* setPath;
        SetName want;
    } cases[] = {
        {"C:\\Samples\\Kick01.sts", {21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10}},
        {"D:\\Wav\\bassdrum_deep_long.sts", {12, 11, 29, 29, 14, 28, 31, 23, 10, 14, 15, 15}},
        {"C:\\x\\808.sts", {8, 0, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"C:\\x\\a;b=c.sts", {11, 5, 12, 7, 13, 10, 10, 10, 10, 10, 10, 10}},
        {"C:\\x\\.sts", kBlankName},
        {"C:\\x\\ab", kBlankName},                                                  // four or fewer
        {"/home/user/kick01.sts", {21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10}},  // "/" counts
        {"C:\\Samples/new\\ab.sts", {11, 12, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"C:\\x\\[z]@?:\xE9.sts", {10, 36, 10, 10, 9, 4, 10, 10, 10, 10, 10, 10}},
        {"Kick01.sts", kBlankName},  // no separator, no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setPath);
        EXPECT_EQ(jobs::DeriveSetName(c.setPath), c.want);
    }
}

// The set path swaps the last three characters for "sts" whatever they were, so "KICK.WAV" gets a
// lower-case extension, and a path too short for that gives an empty string. Zone paths turn each
// backslash into "/", even in a POSIX path, where it could be part of a name. The template path
// gains a "/" only where the folder does not end in one.
TEST(ConversionPaths, SetZoneAndTemplatePaths) {
    EXPECT_EQ(jobs::SetPathFor("C:\\Samples\\Kick01.wav"), "C:\\Samples\\Kick01.sts");
    EXPECT_EQ(jobs::SetPathFor("C:\\x\\KICK.WAV"), "C:\\x\\KICK.sts");
    EXPECT_EQ(jobs::SetPathFor("C:\\x\\kick.aif"), "C:\\x\\kick.sts");
    EXPECT_EQ(jobs::SetPathFor("ab"), "");
    EXPECT_EQ(sts::ZonePathFor("C:\\Samples\\Kick01.wav"), "C:/Samples/Kick01.wav");
    EXPECT_EQ(sts::ZonePathFor("/home/user/a\\b.wav"), "/home/user/a/b.wav");
    EXPECT_EQ(jobs::TemplatePath("/opt/corvane"), "/opt/corvane/xxxxxxxxxxxy.sts");
    EXPECT_EQ(jobs::TemplatePath("/opt/corvane/"), "/opt/corvane/xxxxxxxxxxxy.sts");
    EXPECT_EQ(jobs::TemplatePath("/"), "/xxxxxxxxxxxy.sts");
}

// The template with marked bytes wherever the conversion copies, so that a byte taken from the
// wrong place shows.
Bytes MarkedTemplate() {
    Bytes t = fixtures::MakeTemplate();
    // Offsets 0 to 2 lie just before the set name and 15 just after it, so a name written one byte
    // too early or too late destroys a mark. The value follows from the offset: 21 gives 0xA5 and
    // 383 gives 0xAF.
    for (long i : {0L, 1L, 2L, 15L, 21L, 383L}) {
        t[i] = static_cast<std::uint8_t>(0xA0 + i % 16);
    }
    // None of these bytes may survive in a created set, because the new name covers all twelve of
    // them.
    for (long i = sts::kSetNameOffset; i < sts::kSetNameOffset + sts::kSetNameLength; ++i) {
        t[i] = 0xB0;  // the template's own name
    }
    // In the template, zone 1's length byte is at 386 and zone 2's at 413, each followed by three
    // bytes of ZoneData and a 23-byte name. Different marks for the two zones show it if one
    // zone's data is copied to the other.
    t[387] = 0xD1, t[388] = 0xD2, t[389] = 0xD3;  // zone 1 ZoneData
    t[414] = 0xE1, t[415] = 0xE2, t[416] = 0xE3;  // zone 2 ZoneData
    t[500] = 0xFE, t[541] = 0xFF;                 // inside the tail, and its last byte
    return t;
}

// What the set made from template t for a zone path holds, position by position.
Bytes ExpectedSet(const Bytes& t, const std::string& zonePath, const SetName& name) {
    // The length is stored in one byte, so zonePath may have at most 255 characters; a longer one
    // would wrap here and give a wrong expectation.
    const auto L = static_cast<std::uint8_t>(zonePath.size());
    Bytes set(t.begin(), t.begin() + 386);
    set.push_back(L);
    // The pieces add up to 386 + (1 + 3 + L) + (1 + 3 + L) + 102 = 496 + 2L bytes. A path of 20
    // characters gives 536 bytes, with the second length byte at 390 + 20 = 410. The template's
    // own zone names, at 390 to 412 and 417 to 439, are left out.
    set.insert(set.end(), t.begin() + 387, t.begin() + 390);
    set.insert(set.end(), zonePath.begin(), zonePath.end());
    set.push_back(L);
    set.insert(set.end(), t.begin() + 414, t.begin() + 417);
    set.insert(set.end(), zonePath.begin(), zonePath.end());
    set.insert(set.end(), t.begin() + 440, t.begin() + 542);
    // This comes last because the first insert brought the template's name along at offsets 3 to
    // 14, and the new codes must replace it.
    std::copy(name.begin(), name.end(), set.begin() + 3);
    return set;
}

// One scratch folder serves both as the place of the waves and as the program folder that holds
// the template, so a listing shows the template beside whatever a test created. GoogleTest builds
// a new fixture for each test, which starts with an empty folder and a fresh marked template. If
// the template cannot be written, the fatal assertion in SetUp keeps the test body from running.
class CreateSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixtures::WriteFile(TemplateFile(), m_template)); }
    std::string TemplateFile() const { return m_dir.File("xxxxxxxxxxxy.sts"); }
    std::string Dir() const { return m_dir.Path().string(); }
    // Nothing is created here: it only joins the folder and a name, and the tests use it for set
    // paths as well as waves.
    std::string Wave(const std::string& name) const { return m_dir.File(name); }

    // The names in the scratch folder, to show that nothing was written.
    std::vector<std::string> Listing() const { return ststest::Listing(m_dir.Path()); }

    fixtures::TempDir m_dir;
    Bytes m_template = MarkedTemplate();
};

// The cases reach the edges of the name rules through the whole conversion. ".wav" has exactly the
// four characters an extension needs, so it is accepted and gives a set called ".sts" with a blank
// name, whereas the two characters of "ab" are refused in a later test.
TEST_F(CreateSetTest, CreatesTheSetBesideTheWaveByteForByte) {
    const struct Case {
        const char* wave;
        const char* set;
        SetName name;
    } cases[] = {
        {"Kick01.wav", "Kick01.sts", {21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10}},
        {"bassdrum_deep_long.wav",
         "bassdrum_deep_long.sts",
         {12, 11, 29, 29, 14, 28, 31, 23, 10, 14, 15, 15}},
        {"808.wav", "808.sts", {8, 0, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"a;b=c.wav", "a;b=c.sts", {11, 5, 12, 7, 13, 10, 10, 10, 10, 10, 10, 10}},
        {".wav", ".sts", kBlankName},
        {"KICK.WAV", "KICK.sts", {21, 19, 13, 21, 10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        const std::string wave = Wave(c.wave);                // never opened: it need not exist
        const std::string zonePath = sts::ZonePathFor(wave);  // "/" for a Windows "\"
        const CreateOutcome outcome = jobs::CreateSetFromWave(wave, Dir());
        EXPECT_EQ(outcome.result, CreateOutcome::Created);
        EXPECT_EQ(outcome.text, "");

        const Bytes set = fixtures::ReadFile(Wave(c.set));
        // This has to be a fatal check, because the lines after it index into the bytes and would
        // read outside an empty or short vector.
        ASSERT_EQ(set.size(), 496 + 2 * wave.size());
        EXPECT_EQ(set[386], wave.size());
        // Zone 2's length byte moves with zone 1's name: it follows the 390 bytes before that name
        // and the name itself.
        EXPECT_EQ(set[390 + wave.size()], wave.size());
        EXPECT_EQ(set, ExpectedSet(m_template, zonePath, c.name));

        // The library reads it as a one-keygroup set naming the wave in zones 1 and 2.
        sts::File file = sts::File::Open(Wave(c.set), "rb");
        EXPECT_EQ(sts::ReadKeygroupCount(file.get()), 1);
        EXPECT_EQ(sts::FindKeygroup(file.get(), 1), 386);
        EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 1), zonePath);
        EXPECT_EQ(sts::ReadZoneName(file.get(), 1, 2), zonePath);
        // Zone 3 is not written by the conversion; it is empty because the template's last 102
        // bytes are copied unchanged.
        EXPECT_EQ(sts::ZoneNameIsEmpty(file.get(), 1, 3), 1);
    }
}

TEST_F(CreateSetTest, ReadsOnlyTheTemplatesFirst542BytesAndOverwritesAnOldSet) {
    Bytes longer = m_template;
    // If the conversion copied the template to its end, these 200 bytes would show up after the
    // tail. The older set of 2000 bytes is likewise longer than the largest new set, 1006 bytes,
    // so a set written over it without being shortened would keep old bytes at its end.
    longer.insert(longer.end(), 200, 0xEE);
    ASSERT_TRUE(fixtures::WriteFile(TemplateFile(), longer));
    ASSERT_TRUE(fixtures::WriteFile(Wave("kick.sts"), OlderSet(2000)));

    ASSERT_EQ(jobs::CreateSetFromWave(Wave("kick.wav"), Dir()).result, CreateOutcome::Created);
    EXPECT_EQ(fixtures::ReadFile(Wave("kick.sts")),
              ExpectedSet(m_template, sts::ZonePathFor(Wave("kick.wav")),
                          jobs::DeriveSetName(Wave("kick.sts"))));
}

TEST_F(CreateSetTest, AZonePathOf255BytesIsTheLongestStored) {
    // The 5 is the "/" and the four characters of ".wav". With a folder path of 30 characters the
    // name gets 220 letters, and 30 + 1 + 220 + 4 = 255.
    const std::string wave = Dir() + "/" + std::string(255 - Dir().size() - 5, 'k') + ".wav";
    ASSERT_EQ(wave.size(), 255u);
    ASSERT_EQ(jobs::CreateSetFromWave(wave, Dir()).result, CreateOutcome::Created);
    const Bytes set = fixtures::ReadFile(jobs::SetPathFor(wave));
    ASSERT_EQ(set.size(), 496u + 2 * 255);
    EXPECT_EQ(set[386], 255);
}

// A template fault would strike every wave alike, so the conversion stops at the first one and
// reports it once. The sizes tested are 541 bytes, one short of what is needed, and none at all; a
// folder under the template's name counts as missing.
TEST_F(CreateSetTest, TemplateFaultsStopTheConversionBeforeAnySetIsCreated) {
    const std::string missing =
        "Could not open the template file " + TemplateFile() + ". Operation aborted";
    const std::string tooShort =
        "The template file " + TemplateFile() + " is shorter than 542 bytes. Operation aborted";
    const struct Case {
        const char* why;
        std::function<void()> spoil;
        CreateOutcome::Result result;
        std::string text;
    } cases[] = {
        {"missing", [&] { fs::remove(TemplateFile()); }, CreateOutcome::TemplateMissing, missing},
        {"a folder, unreadable",
         [&] {
             // The file has to go first, since a folder cannot be created under a name that is
             // taken.
             fs::remove(TemplateFile());
             fs::create_directory(TemplateFile());
         },
         CreateOutcome::TemplateMissing, missing},
        {"541 bytes",
         [&] {
             fixtures::WriteFile(TemplateFile(), Bytes(m_template.begin(), m_template.end() - 1));
         },
         CreateOutcome::TemplateTooShort, tooShort},
        {"empty", [&] { fixtures::WriteFile(TemplateFile(), Bytes()); },
         CreateOutcome::TemplateTooShort, tooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The folder case leaves a directory under this name, and the template could not be
        // written there, so whatever the last case left is removed first.
        fs::remove_all(TemplateFile());
        fixtures::WriteFile(TemplateFile(), m_template);
        c.spoil();
        // Taken after the spoiling, which itself changes the listing in the "missing" case; from
        // here on the conversion must add nothing.
        const auto before = Listing();

        const CreateOutcome outcome = jobs::CreateSetFromWave(Wave("a.wav"), Dir());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_TRUE(outcome.StopsConversion());
        // Two waves but one text: had the conversion gone on to b.wav, the same failure would be
        // listed twice.
        EXPECT_EQ(jobs::FailureTexts(jobs::ConvertWaves({Wave("a.wav"), Wave("b.wav")}, Dir())),
                  std::vector<std::string>{c.text});
        EXPECT_EQ(Listing(), before);
    }
}

TEST_F(CreateSetTest, ATemplateMissingInTheMiddleLeavesTheEarlierSets) {
    EXPECT_TRUE(
        jobs::FailureTexts(jobs::ConvertWaves({Wave("1.wav"), Wave("2.wav")}, Dir())).empty());
    // The template is read again for each run and not kept from the earlier one, so removing it
    // now makes 3.wav fail; 4.wav and 5.wav are not tried and add no text.
    fs::remove(TemplateFile());
    EXPECT_EQ(jobs::FailureTexts(
                  jobs::ConvertWaves({Wave("3.wav"), Wave("4.wav"), Wave("5.wav")}, Dir())),
              std::vector<std::string>{"Could not open the template file " + TemplateFile() +
                                       ". Operation aborted"});
    EXPECT_EQ(Listing(), (std::vector<std::string>{"1.sts", "2.sts"}));
}

// Refusals concern one path, unlike template faults, so they do not stop the conversion. The bytes
// "CW" may not occur in a zone path, nor arise where it meets its neighbours. In endsInC, 3 + 80 +
// 4 = 87 characters make the length byte 87, which is ASCII "W", and it comes directly after the
// final "C" of zone 1's name.
TEST_F(CreateSetTest, RefusesAPathThatCannotBeStoredAndGoesOn) {
    const std::string longPath = "C:\\" + std::string(249, 'a') + ".wav";  // 256 bytes
    // 87 bytes ending in "C": zone 2's NameLength 87 is a "W" right after zone 1's copy.
    const std::string endsInC = "C:\\" + std::string(80, 'a') + ".WAC";
    const struct Case {
        std::string wave;
        std::string text;
    } cases[] = {
        {longPath,
         "The path " + longPath + " is longer than 255 characters. No set was made for it"},
        {"C:\\x\\ab", "The file name in C:\\x\\ab is too short. No set was made for it"},
        {Wave("ab"), "The file name in " + Wave("ab") + " is too short. No set was made for it"},
        {"", "The file name in  is too short. No set was made for it"},
        {"C:\\Samples\\CW\\kick.wav",
         "The path C:\\Samples\\CW\\kick.wav contains CW, which a .sts file cannot store. No set "
         "was made for it"},
        {endsInC, "The path " + endsInC +
                      " would form CW with the bytes beside it, which a .sts file cannot store. "
                      "No set was made for it"},
        {Wave("KICK_CW.wav"), "The path " + Wave("KICK_CW.wav") +
                                  " contains CW, which a .sts file cannot store. No set was made "
                                  "for it"},
    };
    const auto before = Listing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        const CreateOutcome outcome = jobs::CreateSetFromWave(c.wave, Dir());
        EXPECT_EQ(outcome.result, CreateOutcome::PathRefused);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_FALSE(outcome.StopsConversion());
        EXPECT_EQ(Listing(), before);
        const std::string setPath = jobs::SetPathFor(c.wave);
        // With an error code, exists answers false where the path cannot be looked up. The version
        // without one would throw for the 256-byte path, which is a single over-long file name on
        // POSIX systems.
        std::error_code tooLong;
        EXPECT_TRUE(setPath.empty() || !fs::exists(setPath, tooLong));
    }
    EXPECT_EQ(jobs::FailureTexts(jobs::ConvertWaves({Wave("KICK_CW.wav"), Wave("next.wav")}, Dir()))
                  .size(),
              1u);
    EXPECT_TRUE(fs::exists(Wave("next.sts")));
}

TEST_F(CreateSetTest, ASetThatCannotBeCreatedIsReportedAndSkipped) {
    // A folder called busy.sts blocks the first set, and the second would go into a folder that
    // does not exist. Both failures must be reported in the order of the waves, and the third wave
    // must still get its set.
    fs::create_directory(Wave("busy.sts"));
    const std::vector<std::string> texts = jobs::FailureTexts(
        jobs::ConvertWaves({Wave("busy.wav"), Wave("nowhere/a.wav"), Wave("next.wav")}, Dir()));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Could not create the file " + Wave("busy.sts"),
                                        "Could not create the file " + Wave("nowhere/a.sts")}));
    EXPECT_TRUE(fs::is_directory(Wave("busy.sts")));
    EXPECT_EQ(fixtures::ReadFile(Wave("next.sts")).size(), 496 + 2 * Wave("next.wav").size());
}

TEST_F(CreateSetTest, ASetThatCannotBeWrittenLeavesTheOlderSetAsItWas) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX file-size limit in a forked child";
#else
    // The conversion runs in a child under a file-size limit that every new set exceeds.
    const Bytes older = OlderSet(300);
    ASSERT_TRUE(fixtures::WriteFile(Wave("kick.sts"), older));
    // A new set has at least 496 bytes, so a limit of 400 makes its writing fail. Expectations
    // that fail in a child process would not reach this one, so the child packs its checks into
    // its answer, with 0 for success.
    const int reported = ststest::RunLimited(ststest::Limit::FileSize, 400, [&] {
        const CreateOutcome outcome = jobs::CreateSetFromWave(Wave("kick.wav"), Dir());
        return outcome.result == CreateOutcome::SetNotWritten &&
                       outcome.text == "Could not write the file " + Wave("kick.sts") +
                                           ". No set was made for it"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(reported, 0) << "the write failure is reported";
    EXPECT_EQ(fixtures::ReadFile(Wave("kick.sts")), older);
    // A half-written file beside the set would appear here.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kick.sts", "xxxxxxxxxxxy.sts"}));
#endif
}

TEST_F(CreateSetTest, AFileThatHasTheSetsNameButIsNoSetIsLeftAlone) {
    // A wave file (or anything else) that happens to be called kick.sts is no older set.
    Bytes wave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The resize keeps the twelve header bytes and adds filler, so the file is told from a set by
    // its content and not by being too small.
    wave.resize(600, 0x11);
    ASSERT_TRUE(fixtures::WriteFile(Wave("kick.sts"), wave));
    const CreateOutcome outcome = jobs::CreateSetFromWave(Wave("kick.wav"), Dir());
    EXPECT_FALSE(outcome.Done());
    EXPECT_EQ(outcome.reason, "it is not a sample set (it is a wave file)");
    EXPECT_EQ(fixtures::ReadFile(Wave("kick.sts")), wave);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kick.sts", "xxxxxxxxxxxy.sts"}));
}

TEST_F(CreateSetTest, AnOlderSetIsReplacedWhole) {
    // 5000 bytes is far beyond a new set's 1006 at most, so any remainder of the old content would
    // show in the size checked below.
    ASSERT_TRUE(fixtures::WriteFile(Wave("kick.sts"), OlderSet(5000)));
    fs::permissions(Wave("kick.sts"), fs::perms::owner_write);
    EXPECT_EQ(jobs::CreateSetFromWave(Wave("kick.wav"), Dir()).result, CreateOutcome::Created);
    EXPECT_EQ(fixtures::ReadFile(Wave("kick.sts")).size(), 496 + 2 * Wave("kick.wav").size());
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kick.sts", "xxxxxxxxxxxy.sts"}));
}

// The codes go to offsets 3 to 14; the bytes on both sides must keep their filler value.
TEST(WriteSetName, WritesTheTwelveCodesAndReportsAFailedWrite) {
    fixtures::TempDir dir;
    const std::string path = dir.File("a.sts");
    ASSERT_TRUE(fixtures::WriteFile(path, Bytes(20, 0x55)));
    const SetName name{21, 19, 13, 21, 0, 1, 10, 10, 10, 10, 10, 10};
    {
        // The block ends the life of the open file before its bytes are read back through another
        // one.
        sts::File file = sts::File::Open(path, "r+b");
        EXPECT_TRUE(jobs::WriteSetName(file.get(), name));
    }
    Bytes want(20, 0x55);
    std::copy(name.begin(), name.end(), want.begin() + 3);
    EXPECT_EQ(fixtures::ReadFile(path), want);

    // On Linux, each write to /dev/full fails for lack of space. WriteSetName must notice that
    // itself, before the file is closed, to return false.
    if (fs::exists("/dev/full")) {
        sts::File full = sts::File::Open("/dev/full", "r+b");
        ASSERT_NE(full.get(), nullptr);
        EXPECT_FALSE(jobs::WriteSetName(full.get(), name));
    }
}

}  // namespace
