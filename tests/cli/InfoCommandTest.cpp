// `stskit info` run as a program: table and JSON, problems, missing files and usage errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
using nlohmann::json;

clitest::RunResult Stskit(std::vector<std::string> args, const fixtures::TempDir& dir) {
    args.insert(args.begin(), STSKIT_PATH);
    return clitest::Run(args, dir.Path());
}

// A good set: "KICK" as its name, keygroup 1 named with a NUL and a byte above 0x7F.
SetBuilder GoodSet() {
    SetBuilder builder;
    const std::uint8_t codes[] = {21, 19, 13, 21};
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
    const SetBuilder builder = GoodSet();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("good.sts"), builder.Build()));
    const clitest::RunResult run = Stskit({"info", "--json", "good.sts"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const json all = json::parse(run.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const json& set = all[0];

    std::vector<std::string> keys;
    for (const auto& item : set.items()) {
        keys.push_back(item.key());
    }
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
    EXPECT_EQ(first, json::parse(R"({
        "number": 1, "zoneList": )" +
                                 std::to_string(builder.ZoneListOffset(1)) + R"(,
        "zoneIndOut": [255, 0, 0, 0],
        "zones": [{"name": "a\u0000\u00e9", "length": 3}, {"name": "b.wav", "length": 5},
                  {"name": "", "length": 0}, {"name": "", "length": 0}],
        "empty": false, "tailFlag": 1})"));
    EXPECT_EQ(set["keygroups"][1]["empty"], true);
}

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
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("good.sts\n"), std::string::npos);
    EXPECT_NE(run.out.find("  set name        \"KICK\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  main volume     80\n"), std::string::npos);
    EXPECT_NE(run.out.find("3 \"a\\x00\\xE9\" | 5 \"b.wav\" | 0 | 0"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  problems        none\n"), std::string::npos);
    EXPECT_NE(run.out.find("\nstray.sts\n"), std::string::npos);
    EXPECT_NE(run.out.find("Keygroup 3's marker lies inside keygroup 2's zone entries: a stray "
                           "\"CW\" shifts the numbering of keygroups 3 and later."),
              std::string::npos)
        << run.out;
}

TEST(InfoCommand, UnreadableFileIsNamedAndTheOthersStillShown) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), GoodSet().Build()));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("short.sts"), Bytes(20, 0)));
    for (const bool asJson : {false, true}) {
        SCOPED_TRACE(asJson ? "json" : "text");
        std::vector<std::string> args{"info", "a.sts", "missing.sts", "short.sts", "."};
        if (asJson) {
            args.insert(args.begin() + 1, "--json");
        }
        const clitest::RunResult run = Stskit(args, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("\"missing.sts\""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\".\": it is a folder"), std::string::npos) << run.err;
        if (asJson) {
            const json all = json::parse(run.out);
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[1]["path"], "short.sts");
            EXPECT_EQ(all[1]["length"], 20);
            EXPECT_EQ(all[1]["mainIndOut"], nullptr);
            EXPECT_EQ(all[1]["keygroupCount"], nullptr);
            EXPECT_EQ(all[1]["tagOffset"], nullptr);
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
        EXPECT_EQ(run.err,
                  "stskit info: \"take1.wav\" is not a sample set (it is a wave file)\n"
                  "stskit info: \"notag.sts\" is not a sample set (it has no \"CWDT\" tag)\n");
        if (asJson) {
            const json all = json::parse(run.out);
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0]["path"], "a.sts");
        } else {
            EXPECT_EQ(run.out.rfind("a.sts\n", 0), 0u) << run.out;
            EXPECT_EQ(run.out.find("take1.wav"), std::string::npos) << run.out;
        }
    }
    const clitest::RunResult alone = Stskit({"info", "take1.wav"}, dir);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("not a sample set"), std::string::npos) << alone.err;
}

TEST(InfoCommand, UsageErrorsAndVersion) {
    fixtures::TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info"}, {"info", "--bogus", "a.sts"}, {}, {"nope"}}) {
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

}  // namespace
