// `stskit modify|create|add` and make-examples run as programs: exit statuses, texts, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "RunProgram.h"
#include "cli/Commands.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/CodePage.h"
#include "sts/Layout.h"
#include "sts/PathSyntax.h"
#include "sts/SetReport.h"
#include "sts/SystemPath.h"
#include "support/Sentinels.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
namespace fs = std::filesystem;

// Takes the arguments by value so the program's path can go in front without changing the caller's
// list. The program runs in workDir, so relative names in a test's arguments mean files of its
// scratch folder.
clitest::RunResult Stskit(std::vector<std::string> args, const fs::path& workDir) {
    args.insert(args.begin(), STSKIT_PATH);
    return clitest::Run(args, workDir);
}

// A set that cannot be read fails the test without stopping it: the error text is reported and a
// default report comes back. Code after this call must therefore cope with a report that holds
// nothing from the file.
sts::SetReport ReportOf(const std::string& path) {
    std::string error;
    std::optional<sts::SetReport> report = sts::ReadSetReport(path, error);
    EXPECT_TRUE(report.has_value()) << error;
    return report.value_or(sts::SetReport{});
}

// A scratch folder whose real path holds no "CW", since the cores refuse to store such a path.
class WaveDir {
public:
    // m_dir already holds a folder from its own initialiser when this body runs, so the loop tests
    // that one first and replaces it as often as needed.
    WaveDir() {
        while (m_dir->Path().string().find("CW") != std::string::npos) {
            m_dir = std::make_unique<fixtures::TempDir>();
        }
        // Taken only after the loop, because it has to describe the folder finally kept. canonical
        // needs an existing path and resolves symbolic links.
        m_real = fs::canonical(m_dir->Path());
    }
    const fs::path& Path() const { return m_dir->Path(); }
    // The path as stskit, started in this folder, makes it absolute.
    std::string Real(const std::string& relative) const {
        // Joining does not tidy the path, so a ".." in relative stays in the text, and the file
        // itself need not exist. The create test depends on both.
        return sts::TextOf(m_real / sts::PathOf(relative));
    }
    std::string File(const std::string& name) const { return m_dir->File(name); }

private:
    std::unique_ptr<fixtures::TempDir> m_dir = std::make_unique<fixtures::TempDir>();
    fs::path m_real;
};

// An absolute path, which stskit keeps as it is, written the way of this system: on Windows a
// path from "/" is relative to the current drive, so "/abs/c.wav" stands for "C:\abs\c.wav".
std::string Rooted(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
    path.insert(0, "C:");
#endif
    return path;
}

// Keygroup and zone count from 1 here, as in the messages, while the vectors count from 0. A
// number out of range throws from at() instead of reading beyond the vector. A zone with no name
// gives "(missing)", which stays distinct from an empty name.
std::string Name(const sts::SetReport& report, int keygroup, int zone) {
    return report.keygroups.at(keygroup - 1).zones.at(zone - 1).name.value_or("(missing)");
}

// One keygroup whose zone 1 names a sample; every byte that modify writes starts at 7.
Bytes ModifiableSet() {
    // The value 7 differs from what --defaults writes (0, 1 and 99), so a byte left alone can be
    // told from one that was set. Zone 2 starts with an empty name so that a copy of zone 1's name
    // shows.
    SetBuilder builder;
    return ststest::MarkModifierBytes(builder, 7).AddKeygroup({"/s/mono.wav", "", "", ""}).Build();
}

// Each row writes the same set into a new folder, runs modify on it and reads the result back
// through ReportOf, so the expected numbers are the bytes in the file and not the numbers typed as
// options.
TEST(ModifyCommand, ValuesAndDefaultsReachTheFile) {
    struct Case {
        std::vector<std::string> options;
        int mainVolume, indOutVolume, mainIndOut;
        std::array<int, 4> zones;
        bool copied;  // zone 1's name copied into zone 2
    };
    // The main output is stored as one less than the option: 14 gives 13, and 0 wraps to 255 in a
    // byte. An option after --defaults wins over the default, so the fourth row expects 255 and
    // not 0. Zone options 13 and 14 leave the zone's byte at 7 in these rows, even after
    // --defaults, which would otherwise write 0 to zone 3.
    const Case cases[] = {
        {{"--defaults"}, 0, 99, 0, {0, 1, 0, 0}, true},
        {{}, 7, 7, 7, {7, 7, 7, 7}, false},  // every switch off: opened, checked, unchanged
        {{"--main-volume", "42"}, 42, 7, 7, {7, 7, 7, 7}, false},
        {{"--defaults", "--main-ind-out", "0", "--zone3-ind-out", "13"},
         0,
         99,
         255,
         {0, 1, 7, 0},
         true},
        {{"--zone2-ind-out", "14", "--main-ind-out", "14"}, 7, 7, 13, {7, 7, 7, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        fixtures::TempDir dir;
        ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), ModifiableSet()));
        std::vector<std::string> args{"modify"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The file name goes after the options. With an empty option list the command is just
        // "modify a.sts".
        args.push_back("a.sts");
        const clitest::RunResult run = Stskit(args, dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const sts::SetReport report = ReportOf(dir.File("a.sts"));
        EXPECT_EQ(report.mainVolume, c.mainVolume);
        EXPECT_EQ(report.indOutVolume, c.indOutVolume);
        EXPECT_EQ(report.mainIndOut, c.mainIndOut);
        for (int zone = 0; zone < 4; ++zone) {
            EXPECT_EQ(report.keygroups.at(0).zoneIndOut[zone], c.zones[zone])
                << "zone " << zone + 1;
        }
        // Where nothing is copied the name must be present and empty; "(missing)" would fail here
        // too.
        EXPECT_EQ(Name(report, 1, 2), c.copied ? "/s/mono.wav" : "");
        if (c.options.empty()) {
            // The fields above cover only part of the file, so the row without options compares
            // every byte.
            EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), ModifiableSet());
        }
    }
}

TEST(ModifyCommand, UsageErrorsTouchNothing) {
    // The first eight rows each carry one bad option: trailing text, an empty value, numbers just
    // outside the range, a fraction, a number too big for 32 bits and an unknown name. The last
    // two are well formed but name no file.
    const std::vector<std::vector<std::string>> cases = {
        {"--main-volume", "5x", "a.sts"},
        {"--main-volume", "", "a.sts"},
        {"--main-volume", "100", "a.sts"},
        {"--ind-out-volume", "-1", "a.sts"},
        {"--zone1-ind-out", "15", "a.sts"},
        {"--main-ind-out", "1.5", "a.sts"},
        {"--main-volume", "99999999999", "a.sts"},
        {"--bogus", "a.sts"},
        {"--defaults"},
        {"--main-volume", "1"},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(testing::PrintToString(options));
        fixtures::TempDir dir;
        ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), ModifiableSet()));
        std::vector<std::string> args{"modify"};
        args.insert(args.end(), options.begin(), options.end());
        const clitest::RunResult run = Stskit(args, dir.Path());
        // Status 2 marks a command line that was refused; the tests for files that cannot be
        // processed expect 1.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        // The last two rows do not name a.sts though it lies in the folder, so this also shows
        // that modify does not pick up a set by itself.
        EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), ModifiableSet());
    }
}

// The system's own text of a name written in UTF-8 here.
std::string Native(const char8_t* name) {
    // The char8_t form of the path constructor reads the name as UTF-8 on each system. A plain
    // char string would be read in the system's own encoding, which on Windows need not be UTF-8.
    return sts::TextOf(fs::path(name));
}

// Gives the bytes a zone name is expected to hold for this path. The test fails, with the path as
// its message, if StoredPathOf reports anything in missing, so a comparison does not quietly rest
// on an incomplete conversion.
std::string Stored(const std::string& path) {
    const sts::StoredPath stored = sts::StoredPathOf(path);
    EXPECT_EQ(stored.missing, "") << path;
    return stored.bytes;
}

// Names outside ASCII, given on the command line as the system writes them: every job reaches the
// files they name, and the paths it stores are that same text.
TEST(Commands, PathsOutsideAsciiReachTheirFiles) {
    // create and collect store absolute paths below this folder, so a "CW" in the folder's own
    // name would make them refuse; hence WaveDir and not a plain TempDir.
    WaveDir dir;
    const std::string folder = Native(u8"Kl\u00e4nge");
    const std::string wave = folder + "/" + Native(u8"Gei\u00dfe.wav");
    const std::string set = folder + "/" + Native(u8"Fl\u00fcgel.sts");
    ASSERT_TRUE(fs::create_directory(sts::PathOf(dir.File(folder))));
    ASSERT_TRUE(fixtures::WriteFile(dir.File(set), ModifiableSet()));
    // The template lies in the folder with the non-ASCII name, so the --template argument below is
    // put to the same test as the wave's path.
    ASSERT_TRUE(
        fixtures::WriteFile(dir.File(folder + "/xxxxxxxxxxxy.sts"), fixtures::MakeTemplate()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File(wave), ststest::MakeWave()));

    clitest::RunResult run = Stskit({"modify", "--main-volume", "42", set}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReportOf(dir.File(set)).mainVolume, 42);
    run = Stskit({"info", set}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // info has to print the name back exactly as it was given, in the system's own encoding.
    EXPECT_NE(run.out.find(set), std::string::npos) << run.out;

    // The set is made beside its wave with the extension changed, so Geiße.wav leads to Geiße.sts
    // in the same folder.
    run = Stskit({"create", "--template", folder, wave}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string made = folder + "/" + Native(u8"Gei\u00dfe.sts");
    // Stored as a set made here stores a path: on Windows in the ANSI code page.
    EXPECT_EQ(Name(ReportOf(dir.File(made)), 1, 1), Stored(sts::ZonePathFor(dir.Real(wave))));

    // This name has a space as well as accented letters, so it must also arrive as a single
    // argument.
    const std::string into = Native(u8"Mappe \u00e9t\u00e9");
    run = Stskit({"collect", "--into", into, made}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string copied = into + "/samples/" + Native(u8"Gei\u00dfe.wav");
    EXPECT_EQ(fixtures::ReadFile(dir.File(copied)), ststest::MakeWave());
    // The collected set must name the copy under samples, not the wave it was first made from.
    // Checking the copied bytes alone would not show that the path was rewritten.
    EXPECT_EQ(Name(ReportOf(dir.File(into + "/" + Native(u8"Gei\u00dfe.sts"))), 1, 1),
              Stored(sts::ZonePathFor(dir.Real(copied))));
}

// Files are handled in the order given and the run ends at the first one that fails. What was
// written before it stays, so 1.sts is changed, while 3.sts, which comes after the bad file in
// both runs, keeps its bytes.
TEST(ModifyCommand, StopsAtAFileWithoutKeygroupsOrOneThatCannotBeOpened) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("1.sts"), ModifiableSet()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("2.sts"), SetBuilder().Build()));  // count 0
    ASSERT_TRUE(fixtures::WriteFile(dir.File("3.sts"), ModifiableSet()));
    clitest::RunResult run =
        Stskit({"modify", "--main-volume", "1", "1.sts", "2.sts", "3.sts"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "stskit modify: The file 2.sts Could not be proccessed. It has no keygroups. "
              "Operation aborted\n");
    EXPECT_EQ(ReportOf(dir.File("1.sts")).mainVolume, 1);
    EXPECT_EQ(fixtures::ReadFile(dir.File("3.sts")), ModifiableSet());

    // The volume is 2 this time because the first run left 1 in 1.sts; with the same number the
    // check below could pass without this run writing anything.
    run = Stskit({"modify", "--main-volume", "2", "1.sts", "missing.sts", "3.sts"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    // Two lines are expected: the general message, then the file's name with the system's reason.
    EXPECT_EQ(run.err,
              "stskit modify: Could not open one of the .sts files you specified\n"
              "stskit modify: missing.sts: No such file or directory\n");
    EXPECT_EQ(ReportOf(dir.File("1.sts")).mainVolume, 2);
    EXPECT_EQ(fixtures::ReadFile(dir.File("3.sts")), ModifiableSet());
}

TEST(WritingCommands, RefuseAWaveFileAsABadInputAndLeaveItUntouched) {
    WaveDir dir;
    const Bytes wave = ststest::WaveFile();
    // No kick.wav is written in this folder, and the text expected from add speaks only of the
    // set. The --dry-run row expects the same refusal as a real run.
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"modify", "--main-volume", "50", "take1.wav"},
         "stskit modify: The file take1.wav Could not be proccessed. It is not a sample set (it is "
         "a wave file). "
         "Operation aborted\n"},
        {{"modify", "--defaults", "--dry-run", "take1.wav"},
         "stskit modify: The file take1.wav Could not be proccessed. It is not a sample set (it is "
         "a wave file). "
         "Operation aborted\n"},
        {{"add", "--set", "take1.wav", "kick.wav"},
         "stskit add: The .sts file take1.wav is not a sample set (it is a wave file). No samples "
         "were "
         "added\n"},
        {{"name", "take1.wav"},
         "stskit name: The file take1.wav is not a sample set (it is a wave file). It was left as "
         "it was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        // Written again for each row, so damage done by one command cannot make the next row fail
        // as well.
        ASSERT_TRUE(fixtures::WriteFile(dir.File("take1.wav"), wave));
        const clitest::RunResult run = Stskit(c.args, dir.Path());
        EXPECT_EQ(run.status, 1);  // a failure on bad input, as for a set without keygroups
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(fixtures::ReadFile(dir.File("take1.wav")), wave);
    }
    for (const char* command : {"modify", "add"}) {
        SCOPED_TRACE(command);
        // One side is made a std::string so that the characters are compared; two plain char
        // pointers would be compared by address.
        const clitest::RunResult run =
            command == std::string("modify")
                ? Stskit({"modify", "--json", "--defaults", "take1.wav"}, dir.Path())
                : Stskit({"add", "--json", "--set", "take1.wav", "kick.wav"}, dir.Path());
        EXPECT_EQ(run.status, 1);
        // With --json the outcome is looked for on standard output, while the plain runs above
        // report on the error stream.
        EXPECT_NE(run.out.find("\"result\": \"not-a-set\""), std::string::npos) << run.out;
    }
}

// No wave file is written in this test: create is expected to work from the path's text alone, so
// only the template has to exist.
TEST(CreateCommand, MakesSetsWithAbsolutePathsFromTheTemplate) {
    WaveDir dir;
    const fs::path work = dir.Path() / "work";
    const fs::path templates = dir.Path() / "templates";
    fs::create_directories(work / "sub");
    fs::create_directories(templates);
    ASSERT_TRUE(
        fixtures::WriteFile((work / "xxxxxxxxxxxy.sts").string(), fixtures::MakeTemplate()));
    ASSERT_TRUE(
        fixtures::WriteFile((templates / "xxxxxxxxxxxy.sts").string(), fixtures::MakeTemplate()));

    // The default template is the one in the directory stskit starts in.
    clitest::RunResult run = Stskit({"create", "sub/Kick01.wav", "sub/../808.wav"}, work);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string kick = sts::ZonePathFor(dir.Real("work/sub/Kick01.wav"));
    sts::SetReport report = ReportOf((work / "sub/Kick01.sts").string());
    // The fixed part is the same for each set made, and the path is stored twice, once for zone 1
    // and once for zone 2. A path of 30 bytes thus adds 60 to the length.
    EXPECT_EQ(report.length, sts::kCreatedFixedLength + 2 * static_cast<long>(kick.size()));
    // The set's name is the file name without folder and extension, in capitals: sub/Kick01.wav
    // gives KICK01.
    EXPECT_EQ(report.setName, "KICK01");
    EXPECT_EQ(Name(report, 1, 1), kick);
    EXPECT_EQ(Name(report, 1, 2), kick);
#ifdef _WIN32
    const std::string eightOhEight = dir.Real("work/808.wav");  // ".." goes, as Windows has it
#else
    // Here the path keeps its ".." as typed, yet the set itself is found at work/808.sts, because
    // the system resolves the ".." when the file is opened.
    const std::string eightOhEight = dir.Real("work/sub/../808.wav");
#endif
    EXPECT_EQ(Name(ReportOf((work / "808.sts").string()), 1, 1), sts::ZonePathFor(eightOhEight));

    // --template names the folder or the file itself.
    for (const fs::path& given : {templates, templates / "xxxxxxxxxxxy.sts"}) {
        SCOPED_TRACE(given);
        // With the default template gone from the start-up folder, success can only come from the
        // one given by --template. On the second pass there is nothing left to remove, which is no
        // error.
        fs::remove(work / "xxxxxxxxxxxy.sts");
        run = Stskit({"create", "--template", given.string(), "Snare.wav"}, work);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(work / "Snare.sts"));
        // Removed so that the second pass cannot pass its exists check on the set made by the
        // first.
        fs::remove(work / "Snare.sts");
    }
}

TEST(CreateCommand, FailuresAndUsageErrors) {
    // The folder's name must be free of "CW" here, or ok.wav would be refused along with BigCW.wav
    // below.
    WaveDir dir;
    // No template in the start-up directory: reported, nothing converted.
    clitest::RunResult run = Stskit({"create", "a.wav", "b.wav"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "stskit create: Could not open the template file " +
                           dir.Real("xxxxxxxxxxxy.sts") + ". Operation aborted\nstskit create: " +
                           dir.Real("xxxxxxxxxxxy.sts") + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(dir.Path() / "a.sts"));

    // A refused path is reported; the next one is still converted.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("xxxxxxxxxxxy.sts"), fixtures::MakeTemplate()));
    // The refused path comes first, so ok.sts can exist only if the run went on after it. The
    // status is still 1, since one conversion failed.
    run = Stskit({"create", "BigCW.wav", "ok.wav"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("BigCW.wav contains CW"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.Path() / "BigCW.sts"));
    EXPECT_TRUE(fs::exists(dir.Path() / "ok.sts"));

    // A --template that is neither a folder nor xxxxxxxxxxxy.sts, or no wave path: usage errors.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("other.sts"), fixtures::MakeTemplate()));
    // A usable default template is in the folder by now, so falling back to it instead of refusing
    // the command would leave a c.sts and be noticed.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"create", "--template", "other.sts", "c.wav"},
                                               {"create", "--template", "nowhere", "c.wav"},
                                               {"create"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        run = Stskit(args, dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_FALSE(fs::exists(dir.Path() / "c.sts"));
    }
}

TEST(AddCommand, FillsEmptyKeygroupsInOrderWithAbsolutePaths) {
    WaveDir dir;
    const std::string set = dir.File("set.sts");
    // Keygroups 2, 4 and 7 are empty.
    SetBuilder builder;
    // Filled and empty keygroups are mixed, with 5 and 6 filled side by side, so that both
    // skipping filled ones and keeping the order are tested.
    for (int k = 1; k <= 7; ++k) {
        if (k == 2 || k == 4 || k == 7) {
            builder.AddKeygroup();
        } else {
            builder.AddKeygroup({"/s/x.wav", "", "", ""});
        }
    }
    ASSERT_TRUE(fixtures::WriteFile(set, builder.Build()));
    // Three waves for exactly three empty keygroups. The paths are a bare name, one in a subfolder
    // and an absolute one; the first two must be stored made absolute from the folder stskit
    // starts in. None of the waves exists on disk.
    const clitest::RunResult run =
        Stskit({"add", "--set", "set.sts", "a.wav", "s/b.wav", Rooted("/abs/c.wav")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const sts::SetReport report = ReportOf(set);
    const std::pair<int, std::string> placed[] = {{2, sts::ZonePathFor(dir.Real("a.wav"))},
                                                  {4, sts::ZonePathFor(dir.Real("s/b.wav"))},
                                                  {7, sts::ZonePathFor(Rooted("/abs/c.wav"))}};
    for (const auto& [keygroup, path] : placed) {
        SCOPED_TRACE(keygroup);
        EXPECT_EQ(Name(report, keygroup, 1), path);
        EXPECT_EQ(Name(report, keygroup, 2), path);
        // Filling a keygroup takes more than the two names: its tail flag has to become 1 too.
        EXPECT_EQ(report.keygroups.at(keygroup - 1).tailFlag, 1);
    }
    EXPECT_TRUE(report.problems.empty());
}

TEST(AddCommand, FailuresAndUsageErrorsLeaveTheSetAlone) {
    fixtures::TempDir dir;
    // The one empty keygroup comes first, so the two waves of the first row are one too many, and
    // add must count before it writes anything.
    const Bytes original =
        SetBuilder().AddEmptyKeygroups(1).AddKeygroup({"/s/x.wav", "", "", ""}).Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("set.sts"), original));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact text, or empty for any usage message
    };
    // An empty name after --set gives status 1 and a message of its own, while leaving out --set
    // altogether, or the waves, is a usage error with status 2.
    const Case cases[] = {
        {{"add", "--set", "set.sts", "a.wav", "b.wav"},
         1,
         "stskit add: Not enough empty keygroups in .sts file. Aborting...\n"
         "stskit add: set.sts has 1 empty keygroup for the 2 waves given\n"},
        {{"add", "--set", "", "a.wav"}, 1, "stskit add: You must specifiy a .sts file first\n"},
        {{"add", "--set", "missing.sts", "a.wav"},
         1,
         "stskit add: Could not open the .sts file you specified\n"
         "stskit add: missing.sts: No such file or directory\n"},
        {{"add", "--set", "set.sts", Rooted("/s/CW.wav")},
         1,
         "stskit add: The path " + Rooted("/s/CW.wav") +
             " contains CW, which a .sts file cannot store. No samples were added\n"},
        {{"add", "a.wav"}, 2, ""},
        {{"add", "--set", "set.sts"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const clitest::RunResult run = Stskit(c.args, dir.Path());
        EXPECT_EQ(run.status, c.status);
        if (c.err.empty()) {
            EXPECT_NE(run.err, "");
        } else {
            EXPECT_EQ(run.err, c.err);
        }
        // Holds for each row, including the first, where one of the two waves would have fitted:
        // add places all of the waves or none.
        EXPECT_EQ(fixtures::ReadFile(dir.File("set.sts")), original);
    }
}

TEST(MakeExamples, WritesATemplateOfTheRequiredShapeAndAnExampleSet) {
    fixtures::TempDir dir;
    const clitest::RunResult run = clitest::Run({MAKE_EXAMPLES_PATH, "out"}, dir.Path());
    // Stops the test on failure, because everything below reads the files this run should have
    // made.
    ASSERT_EQ(run.status, 0) << run.err;

    const sts::SetReport tmpl = ReportOf((dir.Path() / "out/xxxxxxxxxxxy.sts").string());
    EXPECT_EQ(tmpl.length, sts::kTemplateLength);
    EXPECT_EQ(tmpl.keygroupCount, 1);
    // Has to stop the test as well, since keygroups[0] is used below without a range check.
    ASSERT_EQ(tmpl.keygroups.size(), 1u);
    EXPECT_EQ(tmpl.keygroups[0].zoneList, sts::kTemplateZone1);  // marker at 384-385
    // The sum is the end of the first record after the tag, which must not run into the marker. If
    // no tag is found, the template's whole length stands in for its offset, which pushes the sum
    // past the marker and fails the check.
    EXPECT_LE(tmpl.tagOffset.value_or(sts::kTemplateLength) + sts::kFirstRecordOffset +
                  sts::kRecordLength,
              sts::kTemplateMarkerOffset);
    EXPECT_EQ(tmpl.keygroups[0].zones[0].length, sts::kTemplateNameLength);
    EXPECT_EQ(tmpl.keygroups[0].zones[1].length, sts::kTemplateNameLength);
    EXPECT_TRUE(tmpl.problems.empty());

    const sts::SetReport set = ReportOf((dir.Path() / "out/example.sts").string());
    EXPECT_TRUE(set.problems.empty());
    int empty = 0;
    for (const sts::KeygroupReport& keygroup : set.keygroups) {
        // A keygroup whose emptiness is not known counts as filled.
        empty += keygroup.empty.value_or(false) ? 1 : 0;
    }
    // At least three keygroups are free to try add on, and the next check makes sure that at least
    // one is filled.
    EXPECT_GE(empty, 3);
    EXPECT_LT(empty, static_cast<int>(set.keygroups.size()));
}

// --- What the command line answers, as a new user meets it ---------------------------------

TEST(CommandLine, UsageErrorsNameTheCommandAndAClosestName) {
    fixtures::TempDir dir;
    // None of the files named here exists, so each answer must come from the command line alone,
    // before a file is opened. A near miss gets a suggestion, and a name close to nothing, such as
    // frobnicate or --colour, gets none. In --main-volum=3 only the part before the equals sign is
    // compared. The second line points to the command's own help once the command is known.
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"inof", "x.sts"},
         "stskit: \"inof\" is no command of stskit; did you mean info?\n"
         "stskit: run `stskit help` for the commands\n"},
        {{"chekc", "x.sts"},
         "stskit: \"chekc\" is no command of stskit; did you mean check?\n"
         "stskit: run `stskit help` for the commands\n"},
        {{"frobnicate"},
         "stskit: \"frobnicate\" is no command of stskit\n"
         "stskit: run `stskit help` for the commands\n"},
        {{},
         "stskit: a command is required\n"
         "stskit: run `stskit help` for the commands\n"},
        {{"--verison"},
         "stskit: unknown option --verison; did you mean --version?\n"
         "stskit: run `stskit help` for the commands\n"},
        {{"info", "--jsno", "x.sts"},
         "stskit info: unknown option --jsno; did you mean --json?\n"
         "stskit info: run `stskit help info` for its usage\n"},
        {{"relink", "--from", "C:/a", "--to", "/b", "--dryrun", "x.sts"},
         "stskit relink: unknown option --dryrun; did you mean --dry-run?\n"
         "stskit relink: run `stskit help relink` for its usage\n"},
        {{"modify", "--main-volum=3", "x.sts"},
         "stskit modify: unknown option --main-volum; did you mean --main-volume?\n"
         "stskit modify: run `stskit help modify` for its usage\n"},
        {{"modify", "--colour", "x.sts"},
         "stskit modify: unknown option --colour\n"
         "stskit modify: run `stskit help modify` for its usage\n"},
        {{"help", "moidfy"},
         "stskit help: \"moidfy\" is no command of stskit; did you mean modify?\n"
         "stskit help: run `stskit help` for the commands\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const clitest::RunResult run = Stskit(c.args, dir.Path());
        EXPECT_EQ(run.status, 2);
        // Standard output stays empty on an error, so a script reading it does not take the
        // message for a result.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// Every command's help, by `help CMD` or by `CMD --help`, the same text, ending with an example
// of the command; `help` alone is stskit's own, with its own example.
TEST(CommandLine, HelpOfEveryCommandShowsAnExample) {
    fixtures::TempDir dir;
    const clitest::RunResult top = Stskit({"--help"}, dir.Path());
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("Example:\n  stskit info kit.sts\n"), std::string::npos) << top.out;
    EXPECT_EQ(Stskit({"help"}, dir.Path()).out, top.out);
    // Goes through the table in cli/Commands.h instead of a list kept here, so a command added to
    // that table is tested at once and must have a usage line, an example and a place in the main
    // help.
    for (const cli::Command& command : cli::Commands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        const clitest::RunResult help = Stskit({name, "--help"}, dir.Path());
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_NE(help.out.find("Usage: stskit " + name), std::string::npos) << help.out;
        // The space after the name keeps a command from matching a longer one that begins with the
        // same letters.
        EXPECT_NE(help.out.find("Example:\n  stskit " + name + " "), std::string::npos) << help.out;
        EXPECT_NE(top.out.find("  " + name + " "), std::string::npos) << "not listed";
        const clitest::RunResult asked = Stskit({"help", name}, dir.Path());
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.out, help.out);
    }
}

// Sets COLUMNS, which the programs run from here inherit; nullptr takes it away.
void SetColumns(const char* columns) {
#ifdef _WIN32
    // On Windows an empty value removes the variable, so both branches come to the same thing.
    _putenv_s("COLUMNS", columns == nullptr ? "" : columns);
#else
    if (columns == nullptr) {
        unsetenv("COLUMNS");
    } else {
        // The last argument, 1, replaces a value that is already set.
        setenv("COLUMNS", columns, 1);
    }
#endif
}

// Splits at any run of white space, line ends included, so a text wrapped at 40 and the same text
// wrapped at 100 give equal lists.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The help is wrapped to COLUMNS (80 when it is unset and standard output is no terminal), and
// wrapping loses no word.
TEST(CommandLine, HelpIsWrappedToTheTerminalsWidth) {
    fixtures::TempDir dir;
    // Runs one help text at a given width. COLUMNS must be set before the program starts, since it
    // inherits the environment at that moment. An empty command stands for stskit's own help.
    const auto helpAt = [&dir](const char* columns, const std::string& command) {
        SetColumns(columns);
        const clitest::RunResult run =
            Stskit(command.empty() ? std::vector<std::string>{"--help"}
                                   : std::vector<std::string>{command, "--help"},
                   dir.Path());
        // Taken away again before the result is checked, so the setting does not reach programs
        // started by later tests in this process.
        SetColumns(nullptr);
        EXPECT_EQ(run.status, 0);
        return run.out;
    };
    std::vector<std::string> commands{""};
    for (const cli::Command& command : cli::Commands()) {
        commands.emplace_back(command.name);
    }
    // Text that is no number and a width as small as 5 are both expected to give 80 columns, the
    // same as no COLUMNS at all.
    const struct Width {
        const char* columns;
        std::size_t width;
    } widths[] = {{nullptr, 80}, {"40", 40}, {"100", 100}, {"nonsense", 80}, {"5", 80}};
    for (const std::string& command : commands) {
        // The very wide run serves as the reference for the words; each narrower text must hold
        // the same ones in the same order.
        const std::string wide = helpAt("10000", command);
        for (const Width& w : widths) {
            SCOPED_TRACE(command + " at " + (w.columns == nullptr ? "(unset)" : w.columns));
            const std::string text = helpAt(w.columns, command);
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                // size() counts bytes, which equals columns as long as the help is plain ASCII.
                EXPECT_LE(line.size(), w.width) << line;
            }
            EXPECT_EQ(WordsOf(text), WordsOf(wide));
        }
    }
}

// `add` with its set and its wave given the other way round says so, naming both and the counts.
TEST(AddCommand, ASetAndAWaveGivenTheOtherWayRoundAreNamed) {
    WaveDir dir;
    const Bytes set = SetBuilder().AddEmptyKeygroups(2).Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("kit.sts"), set));
    const Bytes wave = ststest::WaveFile();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("kick.wav"), wave));
    // A file named as a wave that is too short to be refused as one, as a wave still being
    // written can be.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("stub.wav"), Bytes(40, 0)));
    // The shared end of two messages. It begins with a space because it follows directly on the
    // name kit.sts.
    const std::string swapped =
        " was given as a wave: were the two swapped? The set goes after "
        "--set: stskit add --set kit.sts WAVE...\n";
    // The first row is refused by its content. In the second, 40 zero bytes pass as a set with no
    // empty keygroups, and the hint still calls stub.wav a wave, which only its name can show. The
    // third has its arguments the right way round, with three waves for two places, and must get
    // the counts without the hint about swapping.
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"add", "--set", "kick.wav", "kit.sts"},
         "stskit add: The .sts file kick.wav is not a sample set (it is a wave file). No samples "
         "were added\nstskit add: kick.wav is a wave file, not a set, and kit.sts" +
             swapped},
        {{"add", "--set", "stub.wav", "kit.sts"},
         "stskit add: Not enough empty keygroups in .sts file. Aborting...\n"
         "stskit add: stub.wav has 0 empty keygroups for the 1 wave given\n"
         "stskit add: stub.wav is a wave file, not a set, and kit.sts" +
             swapped},
        {{"add", "--set", "kit.sts", "a.wav", "b.wav", "c.wav"},
         "stskit add: Not enough empty keygroups in .sts file. Aborting...\n"
         "stskit add: kit.sts has 2 empty keygroups for the 3 waves given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const clitest::RunResult run = Stskit(c.args, dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        // With the arguments swapped either file could be the one written to, so both are
        // compared.
        EXPECT_EQ(fixtures::ReadFile(dir.File("kit.sts")), set);
        EXPECT_EQ(fixtures::ReadFile(dir.File("kick.wav")), wave);
    }
}

}  // namespace
