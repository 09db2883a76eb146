// `stskit paths|check|relink|collect` run as a program: outputs, exit statuses and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/CodePage.h"
#include "sts/PathSyntax.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;

// Runs the built stskit program on sets and waves laid out in a scratch folder, then compares its
// exit status, standard output, standard error and files with exact expectations. A test prepares
// its files through Scratch, whose Run passes the arguments to Stskit with the scratch folder as
// working directory, so a plain a.sts or lib is looked up there. The expected statuses are 0 when
// nothing needs attention, 1 when some set or path does, and 2 for arguments or rules files the
// command can't use. Tests of relink and collect read the stored paths back with a second run of
// `paths --json`, so they depend on that command too.
clitest::RunResult Stskit(std::vector<std::string> args, const fs::path& workDir) {
    args.insert(args.begin(), STSKIT_PATH);
    return clitest::Run(args, workDir);
}

// A scratch folder whose real path holds no "CW", since no such path can be stored.
class Scratch {
public:
    // The new folder is made before the assignment destroys the old one, so the two exist side by
    // side for a moment and can't share a name. The check looks at the canonical path, the same
    // form that File hands to the tests.
    Scratch() {
        while (fs::canonical(m_dir->Path()).string().find("CW") != std::string::npos) {
            m_dir = std::make_unique<fixtures::TempDir>();
        }
    }
    const fs::path& Path() const { return m_dir->Path(); }
    // Only the folder is made canonical, not the whole path, because canonical fails on a path
    // that doesn't exist. Names such as gone.wav can therefore be asked for without a file behind
    // them.
    std::string File(const std::string& name) const {
        return (fs::canonical(m_dir->Path()) / name).string();
    }
    // A wave file whose samples are `content`.
    std::string Wave(const std::string& name, const std::string& content = "") const {
        // The name may hold subfolders, as in lib/a/twice.wav; they are created first because
        // writing the file needs its folder to be there.
        const fs::path path = File(name);
        fs::create_directories(path.parent_path());
        // EXPECT is used since a fatal ASSERT can't appear in a function that returns a value.
        // After a failed write the test goes on with the path of a file that isn't there.
        EXPECT_TRUE(fixtures::WriteFile(path.string(), ststest::MakeWave(content)));
        return path.string();
    }
    // Builds a set of one keygroup whose four zones hold these strings exactly as given,
    // backslashes and non-UTF-8 bytes included. An empty string leaves the zone without a path,
    // and the commands then pass over it. A failed ASSERT here leaves only this function, not the
    // test that called it.
    void Set(const std::string& name, const std::array<std::string, 4>& zones) const {
        ASSERT_TRUE(fixtures::WriteFile(File(name), SetBuilder().AddKeygroup(zones).Build()));
    }
    clitest::RunResult Run(const std::vector<std::string>& args) const {
        return Stskit(args, Path());
    }

private:
    std::unique_ptr<fixtures::TempDir> m_dir = std::make_unique<fixtures::TempDir>();
};

TEST(PathsCommand, ListsEachPathAndKeepsNonUtf8BytesInHex) {
    Scratch dir;
    const std::string kick = dir.Wave("kick.wav");
    // Zones 1 and 3 are filled, so the listing has two entries and the second must still be
    // numbered 3: numbers follow the position in the keygroup, not in the output. The byte E9 on
    // its own isn't valid UTF-8, which JSON text requires.
    dir.Set("a.sts", {kick, "", "C:\\Samples\\caf\xe9.wav", ""});
    // One unreadable set makes the status 1 but doesn't stop the listing: a.sts is still in the
    // JSON, and none.sts is named on standard error only.
    const clitest::RunResult run = dir.Run({"paths", "--json", "a.sts", "none.sts"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("none.sts"), std::string::npos) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["path"], "a.sts");
    const nlohmann::json& zones = json[0]["zones"];
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0],
              (nlohmann::json{{"keygroup", 1}, {"zone", 1}, {"name", kick}, {"exists", true}}));
    EXPECT_EQ(zones[1]["zone"], 3);
    EXPECT_EQ(zones[1]["exists"], false);
    const clitest::RunResult text = dir.Run({"paths", "a.sts"});
    EXPECT_EQ(text.status, 0) << text.err;
#ifdef _WIN32
    // On Windows the byte is a character of the ANSI code page the set stores its paths in.
    if (sts::SystemCodePage() == 1252) {
        EXPECT_EQ(zones[1]["name"], "C:\\Samples\\café.wav");
        EXPECT_FALSE(zones[1].contains("name_hex"));
        EXPECT_EQ(text.out,
                  "a.sts\n  1 1  found    " + kick + "\n  1 3  missing  C:\\Samples\\café.wav\n");
    }
#else
    EXPECT_EQ(zones[1]["name"], "C:\\Samples\\caf\xef\xbf\xbd.wav");
    EXPECT_EQ(zones[1]["name_hex"], "433a5c53616d706c65735c636166e92e776176");
    EXPECT_EQ(text.out,
              "a.sts\n  1 1  found    " + kick + "\n  1 3  missing  C:\\Samples\\caf\\xE9.wav\n");
#endif
}

// A path as the system writes it out: with its own separators.
std::string Native(const std::string& path) {
    // The normalising works on the text alone and never looks at the disk. Wave joins names with /
    // even on Windows, while the candidates are expected with the system's separator throughout.
    return std::filesystem::path(path).lexically_normal().string();
}

TEST(CheckCommand, ReportsMissingPathsWithNoneOneOrSeveralCandidates) {
    Scratch dir;
    const std::string kick = dir.Wave("kick.wav");
    // The file is Once.wav and the set asks for once.wav, so the search has to ignore case and
    // report the name as it is on disk.
    const std::string once = Native(dir.Wave("lib/Once.wav"));
    const std::string twiceA = Native(dir.Wave("lib/a/twice.wav"));
    const std::string twiceB = Native(dir.Wave("lib/b/twice.wav"));
    dir.Set("good.sts", {kick, "", "", ""});
    // The three zones cover the three outcomes of a search under lib: one file of that name, two
    // files, and none.
    dir.Set("bad.sts", {"C:\\x\\once.wav", "C:\\x\\twice.wav", "C:\\x\\gone.wav", ""});

    const clitest::RunResult good = dir.Run({"check", "good.sts"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, "");

    // good.sts is passed as well, yet the expected text holds no line for it: a set with no
    // missing path prints nothing even beside one that has some.
    const clitest::RunResult bad = dir.Run({"check", "--search", "lib", "good.sts", "bad.sts"});
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_EQ(bad.out, "bad.sts: keygroup 1 zone 1: C:\\x\\once.wav is missing\n  found: " + once +
                           "\nbad.sts: keygroup 1 zone 2: C:\\x\\twice.wav is missing\n  found 2 "
                           "files of that name:\n    " +
                           twiceA + "\n    " + twiceB +
                           "\nbad.sts: keygroup 1 zone 3: C:\\x\\gone.wav is missing\n  no file "
                           "of that name under the folders searched\n");

    const clitest::RunResult json = dir.Run({"check", "--json", "--search", "lib", "bad.sts"});
    EXPECT_EQ(json.status, 1);
    const nlohmann::json missing = nlohmann::json::parse(json.out)[0]["missing"];
    ASSERT_EQ(missing.size(), 3u);
    // Both candidates are listed in a fixed order, a before b, so the result mustn't hang on the
    // order in which the system lists folders.
    EXPECT_EQ(missing[1]["candidates"], (nlohmann::json{twiceA, twiceB}));
    // With no candidate the key is still there and holds an empty array, so a reader of the JSON
    // needn't test for it.
    EXPECT_EQ(missing[2]["candidates"], nlohmann::json::array());

    // A search folder that doesn't exist counts as a usage error, not as an empty search. Were it
    // the latter, the status would be 1 and the paths would be listed with no file found.
    const clitest::RunResult noFolder = dir.Run({"check", "--search", "nowhere", "bad.sts"});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.out, "");
}

TEST(CheckCommand, PortableShowsEachFindingAndExitsOneWhenAnyIsFlagged) {
    Scratch dir;
    dir.Wave("samples/kick.wav");
    dir.Wave("Loops/Break.wav");
    // Two zones naming the same sample don't clash with each other. On its own this set gives no
    // finding; it gets two only once bad.sts brings in other/kick.wav.
    dir.Set("good.sts", {"samples/kick.wav", "samples/kick.wav", "", ""});
    const clitest::RunResult clean = dir.Run({"check", "--portable", "good.sts"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "");

    // Zone 1 gives three findings (outside the folder, backslash, drive letter), zone 2 differs in
    // case from Loops/Break.wav, zone 3 shares its file name with samples/kick.wav, and zone 4
    // uses a Windows device name. No ride.wav, other/kick.wav or CON.wav is created: these
    // findings come without the files.
    dir.Set("bad.sts", {"C:\\Samples\\ride.wav", "loops/break.wav", "other/kick.wav", "CON.wav"});
    const std::string folder = fs::canonical(dir.Path()).string();
    const clitest::RunResult text = dir.Run({"check", "--portable", "good.sts", "bad.sts"});
    EXPECT_EQ(text.status, 1) << text.err;
    // Shared by the findings of both good.sts zones, since each clashes with zone 3 of bad.sts.
    // The finding in the other direction names only the first of the two, zone 1 of good.sts.
    const std::string kickClash =
        ", another sample (bad.sts, keygroup 1 zone 3): gathered into one folder, the two would "
        "clash\n";
    // The closing line adds up as follows: good.sts has 2 findings and bad.sts 3 + 1 + 1 + 1 = 6,
    // which makes 8. All 2 + 4 paths are flagged, hence 6 of 6.
    EXPECT_EQ(text.out,
              "good.sts: keygroup 1 zone 1: same-name: samples/kick.wav has the file name of "
              "other/kick.wav" +
                  kickClash +
                  "good.sts: keygroup 1 zone 2: same-name: samples/kick.wav has the file name of "
                  "other/kick.wav" +
                  kickClash +
                  "bad.sts: keygroup 1 zone 1: outside-folder: C:\\Samples\\ride.wav lies outside "
                  "the set's folder " +
                  folder +
                  "\n"
                  "bad.sts: keygroup 1 zone 1: backslash: C:\\Samples\\ride.wav separates its "
                  "names with \\, which only Windows reads as a separator\n"
                  "bad.sts: keygroup 1 zone 1: drive-letter: C:\\Samples\\ride.wav begins with "
                  "the drive letter C:, which only Windows has\n"
                  "bad.sts: keygroup 1 zone 2: case-differs: loops/break.wav is Loops/Break.wav "
                  "on disk, in other case: a system that tells case apart finds no file\n"
                  "bad.sts: keygroup 1 zone 3: same-name: other/kick.wav has the file name of "
                  "samples/kick.wav, another sample (good.sts, keygroup 1 zone 1): gathered into "
                  "one folder, the two would clash\n"
                  "bad.sts: keygroup 1 zone 4: reserved-name: CON.wav has the name \"CON.wav\", "
                  "which Windows keeps for the device CON\n"
                  "8 findings in 6 of 6 paths of 2 sets\n");

    const clitest::RunResult json =
        dir.Run({"check", "--portable", "--json", "good.sts", "bad.sts", "none.sts"});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.err.find("none.sts"), std::string::npos) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["command"], "check");
    EXPECT_EQ(document["exit_status"], 1);
    const nlohmann::json& sets = document["sets"];
    // The unreadable set keeps its own entry here, so sets has 3 elements in argument order. In
    // the JSON of `paths` such a set is left out instead.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]["result"], "checked");
    EXPECT_EQ(sets[0]["zones"], 2);
    const nlohmann::json& findings = sets[1]["findings"];
    ASSERT_EQ(findings.size(), 6u);
    // Index 3 is the first finding of zone 2, after the three of zone 1. The on_disk key gives the
    // real spelling apart from the message, so a program needn't parse the sentence.
    EXPECT_EQ(findings[3], (nlohmann::json{{"keygroup", 1},
                                           {"zone", 2},
                                           {"name", "loops/break.wav"},
                                           {"code", "case-differs"},
                                           {"message",
                                            "loops/break.wav is Loops/Break.wav on disk, in other "
                                            "case: a system that tells case apart finds no file"},
                                           {"on_disk", "Loops/Break.wav"}}));
    EXPECT_EQ(
        findings[4]["other"],
        (nlohmann::json{
            {"path", "good.sts"}, {"keygroup", 1}, {"zone", 1}, {"name", "samples/kick.wav"}}));
    EXPECT_EQ(sets[2]["outcome"], "failed");
    EXPECT_EQ(sets[2]["result"], "read-failed");
    const nlohmann::json& totals = document["totals"];
    EXPECT_EQ(totals["sets"], 3);
    EXPECT_EQ(totals["unreadable"], 1);
    EXPECT_EQ(totals["findings"], 8);
    EXPECT_EQ(totals["flagged_zones"], 6);
    // Three same-name findings come from one clash: two zones of good.sts and one of bad.sts. A
    // code without findings, such as too-long, is still listed with 0.
    EXPECT_EQ(totals["codes"]["same-name"], 3);
    EXPECT_EQ(totals["codes"]["too-long"], 0);

    // There is nothing to search for: every path is checked, found or not.
    const clitest::RunResult search = dir.Run({"check", "--portable", "--search", ".", "good.sts"});
    EXPECT_EQ(search.status, 2);
    EXPECT_EQ(search.out, "");
    EXPECT_NE(search.err.find("--portable"), std::string::npos) << search.err;
}

TEST(RelinkCommand, DryRunShowsTheChangesAndARefusedSetStaysAsItWas) {
    Scratch dir;
    // Zone 2 differs from the prefix C:\Samples in both case and separators and must match all the
    // same. Zone 3 lies on another drive and must be left alone without a warning, so the status
    // stays 0.
    dir.Set("a.sts", {"C:\\Samples\\kicks.wav", "c:/samples/hat.wav", "D:/other.wav", ""});
    dir.Set("b.sts", {"C:\\Samples\\sn.wav", "", "", ""});
    const Bytes a = fixtures::ReadFile(dir.File("a.sts"));
    const Bytes b = fixtures::ReadFile(dir.File("b.sts"));

    // Nothing exists under /home/u/Samples in this test: with --from and --to the paths are
    // rewritten as text, without asking for a file at the new place.
    const clitest::RunResult dry = dir.Run({"relink", "--from", "C:\\Samples", "--to",
                                            "/home/u/Samples", "--dry-run", "a.sts", "b.sts"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "a.sts: 2 paths would change\n"
              "  1 1: C:\\Samples\\kicks.wav -> /home/u/Samples/kicks.wav\n"
              "  1 2: c:/samples/hat.wav -> /home/u/Samples/hat.wav\n"
              "b.sts: 1 path would change\n"
              "  1 1: C:\\Samples\\sn.wav -> /home/u/Samples/sn.wav\n");
    // The whole files are compared byte for byte, which would show a rewrite even if the stored
    // paths came out the same.
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), a);
    EXPECT_EQ(fixtures::ReadFile(dir.File("b.sts")), b);

    // kicks.wav's new path is 256 bytes: a.sts is refused whole, b.sts goes on.
    const std::string to = "/" + std::string(245, 'd');
    const clitest::RunResult run =
        dir.Run({"relink", "--from", "C:/Samples", "--to", to, "a.sts", "b.sts"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "b.sts: 1 path changed\n");
    // Calling rfind with position 0 can match only at the start, so this checks how the message
    // begins and leaves the rest of its wording open.
    EXPECT_EQ(
        run.err.rfind(
            "stskit relink: a.sts, keygroup 1 zone 1: The path " + to + "/kicks.wav is longer", 0),
        0u)
        << run.err;
    // Zone 2 would have fitted with 254 bytes, but one path that is too long must keep the whole
    // set unchanged.
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), a);
    const clitest::RunResult paths = dir.Run({"paths", "--json", "b.sts"});
    EXPECT_EQ(nlohmann::json::parse(paths.out)[0]["zones"][0]["name"], to + "/sn.wav");
}

TEST(RelinkCommand, BySearchRelinksOnlyNamesFoundOnce) {
    Scratch dir;
    const std::string once = dir.Wave("lib/once.wav");
    dir.Wave("lib/a/twice.wav");
    dir.Wave("lib/b/twice.wav");
    // ONCE.wav finds lib/once.wav whatever the case. For twice.wav there are two files, and the
    // command mustn't choose between them, so the path stays and the status is 1.
    dir.Set("a.sts", {"C:\\x\\ONCE.wav", "C:\\x\\twice.wav", "", ""});
    const clitest::RunResult run = dir.Run({"relink", "--search", "lib", "a.sts"});
    EXPECT_EQ(run.status, 1);
    // What was left as it was is a warning, on standard error.
    EXPECT_EQ(run.out, "a.sts: 1 path changed\n");
    EXPECT_EQ(run.err.rfind("stskit relink: a.sts: keygroup 1 zone 2: C:\\x\\twice.wav is missing "
                            "and 2 files",
                            0),
              0u)
        << run.err;
    const nlohmann::json zones =
        nlohmann::json::parse(dir.Run({"paths", "--json", "a.sts"}).out)[0]["zones"];
    EXPECT_EQ(zones[0]["name"], sts::ZonePathFor(once));  // stored with "/" only
    EXPECT_EQ(zones[1]["name"], "C:\\x\\twice.wav");
}

TEST(RelinkCommand, ByRulesMovesWhatTheFirstRuleFindsAndReportsTheRest) {
    Scratch dir;
    // The paths as the sets store them, with "/" only.
    const std::string kick = sts::ZonePathFor(dir.Wave("new/Drums/kick.wav"));
    // This file lies under ext only. The path C:\Samples\Extra\pad.wav matches both rules, but the
    // first one leads to new/Extra/pad.wav, which isn't there, so the second rule has to supply
    // the result.
    const std::string pad = sts::ZonePathFor(dir.Wave("ext/Extra/pad.wav"));
    // No wave is made for this path. It is the place where the first rule points gone.wav, and the
    // warning and the JSON must both name it.
    const std::string gone = sts::ZonePathFor(dir.File("new/gone.wav"));
    dir.Set("a.sts", {"C:\\Samples\\Drums\\kick.wav", "C:\\Samples\\Extra\\pad.wav",
                      "C:\\Samples\\gone.wav", "D:\\other.wav"});
    const Bytes before = fixtures::ReadFile(dir.File("a.sts"));
    // Each rule is FROM, a tab, then TO. The lines end in CR LF, and the CR mustn't become part of
    // TO, or no file would be found there. The first line is a comment and is skipped.
    const std::string rules = "# the studio's library\r\nC:\\Samples\t" + dir.File("new") +
                              "\r\nC:\\Samples\\Extra\t" + dir.File("ext/Extra") + "\r\n";
    ASSERT_TRUE(fixtures::WriteFile(dir.File("moved.rules"), Bytes(rules.begin(), rules.end())));

    // Every line of a warning begins as every message of the command does.
    const std::string left =
        "stskit relink: a.sts: keygroup 1 zone 3: C:\\Samples\\gone.wav is missing and no file "
        "is where the rules point it\nstskit relink:     " +
        gone +
        "\nstskit relink:   left as it is\n"
        "stskit relink: a.sts: keygroup 1 zone 4: D:\\other.wav is missing and no rule matches it\n"
        "stskit relink:   left as it is\n";
    const clitest::RunResult dry =
        dir.Run({"relink", "--rules", "moved.rules", "--dry-run", "a.sts"});
    // Even a dry run exits with 1 here, because zones 3 and 4 remain unresolved; the two changes
    // it shows don't outweigh them.
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_EQ(dry.out,
              "a.sts: 2 paths would change\n"
              "  1 1: C:\\Samples\\Drums\\kick.wav -> " +
                  kick +
                  "\n"
                  "  1 2: C:\\Samples\\Extra\\pad.wav -> " +
                  pad + "\n");
    EXPECT_EQ(dry.err, left);
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), before);

    // The same command without --dry-run, so this is the run that writes a.sts; the checks after
    // it rely on that.
    const clitest::RunResult json =
        dir.Run({"relink", "--json", "--rules", "moved.rules", "a.sts"});
    EXPECT_EQ(json.status, 1) << json.err;
    const nlohmann::json set = nlohmann::json::parse(json.out)["sets"][0];
    EXPECT_EQ(set["result"], "relinked");
    EXPECT_EQ(set["changes"].size(), 2u);
    // The two unresolved zones differ in what was tried: gone.wav matched a rule and lists the
    // place looked at, while D:\other.wav matched none and has an empty array.
    EXPECT_EQ(set["unresolved"], (nlohmann::json{{{"keygroup", 1},
                                                  {"zone", 3},
                                                  {"name", "C:\\Samples\\gone.wav"},
                                                  {"tried", {{{"name", gone}}}}},
                                                 {{"keygroup", 1},
                                                  {"zone", 4},
                                                  {"name", "D:\\other.wav"},
                                                  {"tried", nlohmann::json::array()}}}));
    const nlohmann::json zones =
        nlohmann::json::parse(dir.Run({"paths", "--json", "a.sts"}).out)[0]["zones"];
    EXPECT_EQ(zones[0]["name"], kick);
    EXPECT_EQ(zones[1]["name"], pad);

    // Once found, a path is not moved again.
    const clitest::RunResult again = dir.Run({"relink", "--rules", "moved.rules", "a.sts"});
    EXPECT_EQ(again.out, "a.sts: 0 paths changed\n");
    EXPECT_EQ(again.err, left);
}

TEST(RelinkCommand, ARulesFileWithABadLineIsAUsageErrorThatNamesEachOne) {
    Scratch dir;
    dir.Set("a.sts", {"C:/a.wav", "", "", ""});
    const Bytes a = fixtures::ReadFile(dir.File("a.sts"));
    const std::string rules = "C:\\x\t/fine\nC:\\y /no/tab\n\n# a comment\nC:\\z\trelative\n";
    ASSERT_TRUE(fixtures::WriteFile(dir.File("bad.rules"), Bytes(rules.begin(), rules.end())));
    const clitest::RunResult bad = dir.Run({"relink", "--rules", "bad.rules", "a.sts"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(
        bad.err,
        "stskit relink: bad.rules:2: it has no tab between FROM and TO\n"
        "stskit relink: bad.rules:5: TO is not an absolute path: it begins with neither / nor a "
        "drive letter\n");
    const clitest::RunResult missing = dir.Run({"relink", "--rules", "none.rules", "a.sts"});
    EXPECT_EQ(missing.status, 2);
    // Only the start is compared, since the reason that follows the second none.rules: isn't fixed
    // by the test.
    EXPECT_EQ(missing.err.rfind("stskit relink: Could not read the rules file none.rules\n"
                                "stskit relink: none.rules: ",
                                0),
              0u)
        << missing.err;
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), a);
}

TEST(RelinkCommand, UsageErrorsTouchNothing) {
    Scratch dir;
    dir.Set("a.sts", {"C:/a.wav", "", "", ""});
    const Bytes a = fixtures::ReadFile(dir.File("a.sts"));
    // The cases are: no way of relinking chosen, --from without --to, an empty FROM, --from and
    // --to together with --search, a search folder that isn't there, --rules combined with each of
    // the other two ways, and an empty rules file name.
    const std::vector<std::vector<std::string>> cases = {
        {"relink", "a.sts"},
        {"relink", "--from", "C:", "a.sts"},
        {"relink", "--from", "", "--to", "/x", "a.sts"},
        {"relink", "--from", "C:", "--to", "/x", "--search", ".", "a.sts"},
        {"relink", "--search", "nowhere", "a.sts"},
        {"relink", "--rules", "a.sts", "--from", "C:", "--to", "/x", "a.sts"},
        {"relink", "--rules", "a.sts", "--search", ".", "a.sts"},
        {"relink", "--rules", "", "a.sts"},
    };
    for (const std::vector<std::string>& args : cases) {
        // Adds the arguments to a failure message; otherwise a failure in the loop wouldn't tell
        // which case it came from.
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(dir.Run(args).status, 2);
        EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), a);
    }
}

TEST(CollectCommand, CopiesWavesWithSuffixesOnClashAndReportsTheMissing) {
    Scratch dir;
    // The two waves share a file name but hold different samples, so one can't stand for the other
    // and the second has to be stored under another name.
    const std::string kick = dir.Wave("a/kick.wav", "a");
    const std::string otherKick = dir.Wave("b/kick.wav", "b");
    dir.Set("s.sts", {kick, otherKick, dir.File("gone.wav"), ""});
    const Bytes original = fixtures::ReadFile(dir.File("s.sts"));
    // The prefix is given with backslashes, yet the paths in the copy are expected as
    // E:/kit/samples/..., with forward slashes only.
    const std::vector<std::string> command = {"collect",  "--into",    "out",
                                              "--prefix", "E:\\kit\\", "s.sts"};
    const clitest::RunResult run = dir.Run(command);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string missing =
        "stskit collect: s.sts: keygroup 1 zone 3: " + dir.File("gone.wav") +
        " is missing; the copy keeps the path\n";
    EXPECT_EQ(run.out, "s.sts -> " + dir.File("out/s.sts") + ": 2 waves collected\n");
    EXPECT_EQ(run.err, missing);
    // Collecting writes the new paths to the copy in out; the set it started from must keep its
    // bytes.
    EXPECT_EQ(fixtures::ReadFile(dir.File("s.sts")), original);
    const nlohmann::json zones =
        nlohmann::json::parse(dir.Run({"paths", "--json", "out/s.sts"}).out)[0]["zones"];
    EXPECT_EQ(zones[0]["name"], "E:/kit/samples/kick.wav");
    EXPECT_EQ(zones[1]["name"], "E:/kit/samples/kick-1.wav");
    EXPECT_EQ(zones[2]["name"], dir.File("gone.wav"));
    // Checks that the suffixed file holds the samples of b/kick.wav. The names alone would also
    // pass if the first wave had been copied twice.
    EXPECT_EQ(fixtures::ReadFile(dir.File("out/samples/kick-1.wav")), ststest::MakeWave("b"));

    // The same command again (after a stop, say) finds the set collected; the wave still missing
    // keeps the status 1.
    const Bytes copied = fixtures::ReadFile(dir.File("out/s.sts"));
    const clitest::RunResult again = dir.Run(command);
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(again.out,
              "s.sts -> " + dir.File("out/s.sts") + ": already collected, with its 2 waves\n");
    EXPECT_EQ(again.err, missing);
    std::vector<std::string> json = command;
    // Puts --json right after the command name, at index 1; index 0 must remain collect.
    json.insert(json.begin() + 1, "--json");
    const nlohmann::json set = nlohmann::json::parse(dir.Run(json).out)["sets"][0];
    EXPECT_EQ(set["result"], "waves-missing");
    EXPECT_EQ(set["already_collected"], true);
    EXPECT_EQ(set["waves"][1]["sample"], dir.File("out/samples/kick-1.wav"));
    // Counts the entries of the folder after three runs. Two means that the repeated runs
    // recognised the waves already there and didn't add further suffixed copies.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.File("out/samples")), fs::directory_iterator()),
        2);

    // Another prefix would make other bytes: the set there is never replaced.
    const clitest::RunResult other = dir.Run({"collect", "--into", "out", "s.sts"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("already exists"), std::string::npos) << other.err;
    EXPECT_EQ(fixtures::ReadFile(dir.File("out/s.sts")), copied);
}

TEST(CollectCommand, ASetNamingAFileThatIsNoWaveIsNotCollected) {
    Scratch dir;
    // The content is 12 bytes, just as long as a RIFF/WAVE header, so it is turned down for what
    // it says and not for being too short.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("notes.wav"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w',
                                                                 'a', 'v', 'e', '\n', '\n'}));
    dir.Set("s.sts", {dir.Wave("kick.wav"), dir.File("notes.wav"), "", ""});
    const clitest::RunResult run = dir.Run({"collect", "--json", "--into", "out", "s.sts"});
    EXPECT_EQ(run.status, 1);
    // The wave is named as the job found it, with forward slashes on every system.
    std::string notes = dir.File("notes.wav");
    std::replace(notes.begin(), notes.end(), '\\', '/');
    const std::string message =
        "s.sts, keygroup 1 zone 2: " + notes + " is not a wave file. No set was made for s.sts";
    // The second line gives the reason and appears on standard error; the message field of the
    // JSON holds the first line alone, without the command's name in front.
    EXPECT_EQ(run.err, "stskit collect: " + message +
                           "\nstskit collect: s.sts: it does not begin with a RIFF/WAVE header\n");
    const nlohmann::json set = nlohmann::json::parse(run.out)["sets"][0];
    EXPECT_EQ(set["result"], "not-a-wave");
    EXPECT_EQ(set["message"], message);
    EXPECT_FALSE(fs::exists(dir.File("out/s.sts")));
    // kick.wav in zone 1 is a good wave and comes before the bad one, yet it mustn't be left in
    // out: a refused set leaves neither a copy nor samples behind.
    EXPECT_FALSE(fs::exists(dir.File("out/samples/kick.wav")));
}

TEST(PathCommands, HelpShowsAnExample) {
    Scratch dir;
    for (const char* command : {"paths", "check", "relink", "collect"}) {
        // Help that was asked for is a success: status 0, with the text on standard output, not on
        // standard error.
        const clitest::RunResult run = dir.Run({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_NE(run.out.find("Example:\n  stskit " + std::string(command)), std::string::npos)
            << command << run.out;
    }
}

}  // namespace
