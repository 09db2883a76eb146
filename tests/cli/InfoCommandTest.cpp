// `stskit info` run as a program: table and JSON, problems, missing files and usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "cli/InfoPrinter.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/PathJobs.h"
#include "jobs/SamplePaths.h"
#include "jobs/SetFacts.h"
#include "sts/Layout.h"
#include "sts/SetReport.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using nlohmann::json;

// Puts the program's path before the arguments and runs it in the temporary folder, so tests name
// files relative to that folder and the output shows those same short names. The list is taken by
// value: the insert changes this copy and leaves the caller's list as it was, which lets a test
// use one list for two runs.
clitest::RunResult Stskit(std::vector<std::string> args, const fixtures::TempDir& dir) {
    args.insert(args.begin(), STSKIT_PATH);
    return clitest::Run(args, dir.Path());
}

// A good set: "KICK" as its name, keygroup 1 named with a NUL and a byte above 0x7F.
SetBuilder GoodSet() {
    // What is set here comes back in the JSON test: 255 as the first zoneIndOut, which a signed
    // read of the byte would turn into -1, and the 1 in the second argument of AddKeygroup as
    // tailFlag 1. The first zone name needs its explicit length of 3, as a string made from the
    // literal alone would end at the NUL and hold just "a".
    SetBuilder builder;
    const std::uint8_t codes[] = {21, 19, 13, 21};
    // All 12 name bytes are written, four letter codes and then eight blanks. A byte left at zero
    // reads as the character "0", so without the blanks the name would come out as "KICK00000000".
    for (int i = 0; i < 12; ++i) {
        builder.HeaderByte(sts::kSetNameOffset + i, i < 4 ? codes[i] : sts::kNameCodeBlank);
    }
    builder.HeaderByte(sts::kMainVolumeOffset, 80)
        .RecordByte(1, sts::kZoneIndOutByte, 255)
        .AddKeygroup({std::string("a\0\xE9", 3), "b.wav", "", ""}, {0, 1, 0, 0})
        .AddKeygroup();
    return builder;
}

TEST(InfoCommand, JsonOfAGoodSetHasExactlyTheListedKeys) {
    fixtures::TempDir dir;
    // Kept in a variable because the expected length, tag offset and zone list offset are asked of
    // the builder that made the file, not written out as numbers that a change of layout would
    // make stale.
    const SetBuilder builder = GoodSet();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("good.sts"), builder.Build()));
    const clitest::RunResult run = Stskit({"info", "--json", "good.sts"}, dir);
    // An assertion that ends the test, since the parse below throws on text that is not JSON and
    // would hide the program's own message.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const json all = json::parse(run.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const json& set = all[0];

    // The keys are compared as a whole list, because the value checks further down would not
    // notice a key that had been added.
    std::vector<std::string> keys;
    for (const auto& item : set.items()) {
        keys.push_back(item.key());
    }
    // Sorted so that the comparison doesn't depend on the order in which the JSON library hands
    // out the keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"indOutVolume", "keygroupCount", "keygroups",
                                              "length", "mainIndOut", "mainVolume", "path",
                                              "problems", "setName", "tagOffset"}));
    EXPECT_EQ(set["path"], "good.sts");
    EXPECT_EQ(set["length"], builder.Build().size());
    EXPECT_EQ(set["setName"], "KICK");
    EXPECT_EQ(set["mainVolume"], 80);
    EXPECT_EQ(set["keygroupCount"], 2);
    EXPECT_EQ(set["tagOffset"], builder.TagOffset());
    EXPECT_EQ(set["problems"], json::array());

    const json& first = set["keygroups"][0];
    // The raw string is broken in two to let the builder's offset in. The length counts stored
    // bytes, not bytes of JSON text: "a", NUL and 0xE9 make 3, though the last one appears as
    // U+00E9 and takes two bytes in UTF-8. The two unnamed zones appear as empty strings of length
    // 0, not as null, which stands for a value that could not be read.
    EXPECT_EQ(first, json::parse(R"({
        "number": 1, "zoneList": )" +
                                 std::to_string(builder.ZoneListOffset(1)) + R"(,
        "zoneIndOut": [255, 0, 0, 0],
        "zones": [{"name": "a\u0000\u00e9", "length": 3}, {"name": "b.wav", "length": 5},
                  {"name": "", "length": 0}, {"name": "", "length": 0}],
        "empty": false, "tailFlag": 1})"));
    EXPECT_EQ(set["keygroups"][1]["empty"], true);
}

// Looks for pieces of the table instead of comparing it whole, so a new row doesn't break the
// test. The pieces that include line ends still fix the label, the spacing and the value of their
// rows.
TEST(InfoCommand, TableShowsFieldsKeygroupsAndProblems) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("good.sts"), GoodSet().Build()));
    // Keygroup 2's zone 3 name holds "CW": keygroups 3 and 4 are counted one pair early.
    ASSERT_TRUE(
        fixtures::WriteFile(dir.File("stray.sts"), SetBuilder()
                                                       .AddEmptyKeygroups(1)
                                                       .AddKeygroup({"", "", "x/CW.wav", ""})
                                                       .AddEmptyKeygroups(2)
                                                       .Build()));
    const clitest::RunResult run = Stskit({"info", "good.sts", "stray.sts"}, dir);
    // Problems found in a set are part of its report and don't make the command fail: stray.sts
    // has one and the status is still 0.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("good.sts\n"), std::string::npos);
    EXPECT_NE(run.out.find("  set name        \"KICK\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  main volume     80\n"), std::string::npos);
    // The backslashes are doubled, so the table is expected to hold the visible text \x00 and \xE9
    // where the JSON has the characters themselves. An empty name shows its length 0 and no
    // quotes.
    EXPECT_NE(run.out.find("3 \"a\\x00\\xE9\" | 5 \"b.wav\" | 0 | 0"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  problems        none\n"), std::string::npos);
    // The newline in front proves that the second set's heading starts a line of its own after the
    // first set's table.
    EXPECT_NE(run.out.find("\nstray.sts\n"), std::string::npos);
    EXPECT_NE(run.out.find("Keygroup 3's marker lies inside keygroup 2's zone entries: a stray "
                           "\"CW\" shifts the numbering of keygroups 3 and later."),
              std::string::npos)
        << run.out;
}

TEST(InfoCommand, UnreadableFileIsNamedAndTheOthersStillShown) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), GoodSet().Build()));
    // Twenty zero bytes are enough for the set name but end before the main output, the keygroup
    // count and the tag. Such a file is still reported, with null or "-" for what it lacks, while
    // a full-length set without its tag is refused in the next test.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("short.sts"), Bytes(20, 0)));
    for (const bool asJson : {false, true}) {
        SCOPED_TRACE(asJson ? "json" : "text");
        std::vector<std::string> args{"info", "a.sts", "missing.sts", "short.sts", "."};
        if (asJson) {
            // Goes in at the second place, after the command's name, so that "info" stays first.
            args.insert(args.begin() + 1, "--json");
        }
        const clitest::RunResult run = Stskit(args, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("\"missing.sts\""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\".\": it is a folder"), std::string::npos) << run.err;
        if (asJson) {
            const json all = json::parse(run.out);
            // Four names were given, but the missing file and the folder leave no entry, not even
            // a null one. That is why short.sts, third on the command line, is found at index 1.
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[1]["path"], "short.sts");
            EXPECT_EQ(all[1]["length"], 20);
            EXPECT_EQ(all[1]["mainIndOut"], nullptr);
            EXPECT_EQ(all[1]["keygroupCount"], nullptr);
            EXPECT_EQ(all[1]["tagOffset"], nullptr);
            // Twelve zero bytes, each read as the character "0".
            EXPECT_EQ(all[1]["setName"], "000000000000");
            EXPECT_EQ(all[1]["keygroups"], json::array());
        } else {
            EXPECT_NE(run.out.find("a.sts\n"), std::string::npos);
            EXPECT_NE(run.out.find("  keygroup count  -\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("  tag offset      -\n"), std::string::npos);
        }
    }
}

TEST(InfoCommand, AFileThatIsNoSetIsNamedAndNothingOfItShown) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), GoodSet().Build()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("take1.wav"), ststest::WaveFile()));
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("notag.sts"), noTag.Build()));
    for (const bool asJson : {false, true}) {
        SCOPED_TRACE(asJson ? "json" : "text");
        std::vector<std::string> args{"info", "take1.wav", "a.sts", "notag.sts"};
        if (asJson) {
            args.insert(args.begin() + 1, "--json");
        }
        const clitest::RunResult run = Stskit(args, dir);
        EXPECT_EQ(run.status, 1);
        // The whole error text is compared, which also shows that the messages keep the order of
        // the arguments and that the good set between the two refused files causes none.
        EXPECT_EQ(run.err,
                  "stskit info: \"take1.wav\" is not a sample set (it is a wave file)\n"
                  "stskit info: \"notag.sts\" is not a sample set (it has no \"CWDT\" tag)\n");
        if (asJson) {
            const json all = json::parse(run.out);
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0]["path"], "a.sts");
        } else {
            // Searching backwards from position 0 can match at the very start or not at all, so
            // this means "the output begins with a.sts": nothing was printed for the wave file
            // given before it.
            EXPECT_EQ(run.out.rfind("a.sts\n", 0), 0u) << run.out;
            EXPECT_EQ(run.out.find("take1.wav"), std::string::npos) << run.out;
        }
    }
    // With no set to show, the text form prints nothing at all; the JSON form would still print an
    // empty array.
    const clitest::RunResult alone = Stskit({"info", "take1.wav"}, dir);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("not a sample set"), std::string::npos) << alone.err;
}

// Status 2 stands for a command line that can't be carried out, as against 1 for a file that can't
// be used. The four cases are a command without files, an unknown option, no command and an
// unknown command.
TEST(InfoCommand, UsageErrorsAndVersion) {
    fixtures::TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info"}, {"info", "--bogus", "a.sts"}, {}, {"nope"}}) {
        // The list may be empty, and back() on an empty vector is undefined, hence the test before
        // it.
        SCOPED_TRACE(args.empty() ? "(none)" : args.back());
        const clitest::RunResult run = Stskit(args, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    const clitest::RunResult version = Stskit({"--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "stskit 1.0.0\n");
    const clitest::RunResult help = Stskit({"--help"}, dir);
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"info", "modify", "create", "add"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
}

// --- Reports written set by set -------------------------------------------------------------

// The JSON of `info` and `paths` as stskit built it whole before it wrote reports set by set: one
// document of nlohmann::json values, dumped once. The streamed text must match it byte for byte.
json ZonesAsBefore(const jobs::ListOutcome& listed) {
    json zones = json::array();
    for (const jobs::ZonePath& zone : listed.zones) {
        json entry{{"keygroup", zone.keygroup}, {"zone", zone.zone}};
        entry["name"] = zone.name;
        // The dump replaces bytes that are not UTF-8, so a name such as FF 80 could not be
        // recovered from "name" alone. The hex form is added for those names and left out for the
        // others.
        if (!jobs::IsUtf8(zone.name)) {
            entry["name_hex"] = jobs::HexBytes(zone.name);
        }
        entry["exists"] = zone.exists;
        zones.push_back(std::move(entry));
    }
    return zones;
}

template <typename T>
json Nullable(const std::optional<T>& value) {
    // Both branches are made json so that the conditional has one type. A value of 0 stays 0; only
    // an empty optional becomes null.
    return value ? json(*value) : json(nullptr);
}

json ReportAsBefore(const sts::SetReport& report) {
    json keygroups = json::array();
    for (const sts::KeygroupReport& keygroup : report.keygroups) {
        json outputs = json::array();
        for (const std::optional<int>& output : keygroup.zoneIndOut) {
            outputs.push_back(Nullable(output));
        }
        json zones = json::array();
        for (const sts::ZoneReport& zone : keygroup.zones) {
            // A zone name is raw bytes and goes through NameText to become JSON text. The braces
            // build an object, not an array: the library reads a list of pairs that each start
            // with a string as keys and values.
            zones.push_back({{"name", zone.name ? json(cli::NameText(*zone.name)) : nullptr},
                             {"length", Nullable(zone.length)}});
        }
        keygroups.push_back({{"number", keygroup.number},
                             {"zoneList", Nullable(keygroup.zoneList)},
                             {"zoneIndOut", outputs},
                             {"zones", zones},
                             {"empty", Nullable(keygroup.empty)},
                             {"tailFlag", Nullable(keygroup.tailFlag)}});
    }
    return {{"path", report.path},
            {"length", Nullable(report.length)},
            {"setName", Nullable(report.setName)},
            {"mainIndOut", Nullable(report.mainIndOut)},
            {"mainVolume", Nullable(report.mainVolume)},
            {"keygroupCount", Nullable(report.keygroupCount)},
            {"indOutVolume", Nullable(report.indOutVolume)},
            {"tagOffset", Nullable(report.tagOffset)},
            {"keygroups", keygroups},
            {"problems", report.problems}};
}

std::string DumpAsBefore(const json& array) {
    // Indents by two spaces and leaves characters above 0x7F unescaped. The replace handler
    // matters for names that are not UTF-8: with the default one, dump throws on them. The newline
    // is added because dump ends without one.
    return array.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

TEST(StreamedReports, JsonIsByteForByteTheDocumentBuiltWhole) {
    fixtures::TempDir dir;
    struct Set {
        std::string name;
        Bytes bytes;  // empty: no such file
    };
    SetBuilder noTag;
    noTag.NoTag().AddKeygroup();
    std::vector<Set> sets = {
        {"good.sts", GoodSet().Build()},
        // Names with every byte JSON escapes, a byte above 0x7F, 0x7F itself.
        {"names.sts", SetBuilder()
                          .AddKeygroup({"q\"uote\\back\tslash\n\r\b\f\x01\x1f\x7f", "\xff\x80",
                                        "C:\\Samples\\kick.wav", "rel/snare.wav"})
                          .AddKeygroup({"", "", "", "x/CW.wav"})
                          .AddEmptyKeygroups(2)
                          .Build()},
        {"take1.wav", ststest::WaveFile()},  // refused: no object of it
        {"short.sts", Bytes(20, 0)},
        {"missing.sts", {}},
        {"empty.sts", SetBuilder().Build()},
        {"notag.sts", noTag.Build()},
#ifndef _WIN32
        {"caf\xe9 \"1\".sts", SetBuilder().AddKeygroup({"a.wav", "", "", ""}).Build()},
#endif
    };
    std::filesystem::create_directory(dir.File("rel"));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("rel/snare.wav"), ststest::MakeWave()));
    std::vector<std::string> args{"info", "--json"};
    json reports = json::array();
    json listed = json::array();
    for (const Set& set : sets) {
        // Added before the check for empty bytes, so the missing file is still named on the
        // command line though nothing is written for it.
        args.push_back(set.name);
        if (set.bytes.empty()) {
            continue;
        }
        ASSERT_TRUE(fixtures::WriteFile(dir.File(set.name), set.bytes));
        // The expected document is built in this process from the same functions' results, while
        // the program writes its own from the same files. What is compared is therefore the
        // writing of the JSON, not the reading of sets.
        const jobs::ReportOutcome read = jobs::ReadReport(dir.File(set.name));
        if (read.Done()) {
            json report = ReportAsBefore(read.report);
            // The report was read through the full path, but the program is given the bare name
            // and must print that.
            report["path"] = set.name;
            reports.push_back(std::move(report));
        }
        const jobs::ListOutcome paths = jobs::ListPaths(dir.File(set.name));
        if (paths.Done()) {
            listed.push_back({{"path", set.name}, {"zones", ZonesAsBefore(paths)}});
        }
    }
    // Guards against comparing two nearly empty arrays. The good, names, short and empty sets make
    // up the four; where the name with a byte above 0x7F can be used, there is a fifth.
    ASSERT_GE(reports.size(), 4u);
    const clitest::RunResult info = Stskit(args, dir);
    EXPECT_EQ(info.status, 1);  // the wave, the missing file and the tagless file
    EXPECT_EQ(info.out, DumpAsBefore(reports));

    // The same files and the same --json, with just the command's name exchanged.
    args[0] = "paths";
    const clitest::RunResult paths = Stskit(args, dir);
    EXPECT_EQ(paths.status, 1);
    EXPECT_EQ(paths.out, DumpAsBefore(listed));

    // No set read: an empty array, as before.
    for (const char* command : {"info", "paths"}) {
        SCOPED_TRACE(command);
        const clitest::RunResult none = Stskit({command, "--json", "missing.sts"}, dir);
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.out, "[]\n");
    }
}

// `-` reads the set from standard input, bounded as a file is, and says which file it was in its
// messages; a relative wave path is looked for from the current folder.
TEST(StandardInput, IsReadAsASetByInfoPathsAndCheck) {
    // The wave lies in the top folder and the set in "in", so looking beside the set and looking
    // in the current folder give different answers for here.wav.
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("here.wav"), ststest::MakeWave()));
    const Bytes set = SetBuilder().AddKeygroup({"here.wav", "gone.wav", "", ""}).Build();
    std::filesystem::create_directory(dir.File("in"));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("in/set.sts"), set));
    // Built from both ends of the byte array, so the zero bytes in the set are kept.
    const std::string bytes(set.begin(), set.end());
    const auto run = [&dir](std::vector<std::string> args, const std::string& input) {
        args.insert(args.begin(), STSKIT_PATH);
        return clitest::Run(args, dir.Path(), input);
    };

    clitest::RunResult fromFile = Stskit({"info", "--json", "in/set.sts"}, dir);
    json expected = json::parse(fromFile.out);
    // The report from the file serves as the expected one, with the path as the single difference;
    // the length and offsets must be the same for both ways of reading.
    expected[0]["path"] = "-";
    const clitest::RunResult info = run({"info", "--json", "-"}, bytes);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(json::parse(info.out), expected);

    // From the file, its folder "in" holds no here.wav; from standard input the current folder
    // does.
    const clitest::RunResult paths = run({"paths", "-"}, bytes);
    EXPECT_EQ(paths.status, 0) << paths.err;
    // The columns are keygroup, zone, state and name, and the two unnamed zones get no line. A
    // missing wave leaves the status of paths at 0, whereas check, given the same bytes, exits
    // with 1.
    EXPECT_EQ(paths.out, "-\n  1 1  found    here.wav\n  1 2  missing  gone.wav\n");
    const clitest::RunResult check = run({"check", "-"}, bytes);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "-: keygroup 1 zone 2: gone.wav is missing\n");

    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        // Left empty where the wording is not pinned down; then just the start of the message is
        // checked.
        std::string err;
    };
    const Bytes waveBytes = ststest::WaveFile();
    const std::string wave(waveBytes.begin(), waveBytes.end());
    // One byte over the limit, the smallest input that must be refused for its length.
    const std::string tooLong(static_cast<std::size_t>(sts::kLargestSetBytes) + 1, '\0');
    const Case cases[] = {
        {{"info", "-"},
         tooLong,
         1,
         "stskit info: cannot read \"-\": it is more than 16777216 bytes, far more than any "
         "sample set\n"},
        {{"info", "-"}, wave, 1, "stskit info: \"-\" is not a sample set (it is a wave file)\n"},
        {{"paths", "-"},
         wave,
         1,
         "stskit paths: The file - is not a sample set (it is a wave file)\n"},
        {{"info", "-", "-"}, bytes, 2, ""},
        {{"check", "--portable", "-"}, bytes, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const clitest::RunResult refused = run(c.args, c.input);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(refused.out, "");
        if (c.err.empty()) {
            // The lambda put the program's path into its own copy, so front() is still the
            // command: the message must start with "stskit info: " or "stskit check: ".
            EXPECT_EQ(refused.err.rfind("stskit " + c.args.front() + ": ", 0), 0u) << refused.err;
        } else {
            EXPECT_EQ(refused.err, c.err);
        }
    }
}

}  // namespace
