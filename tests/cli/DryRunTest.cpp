// --dry-run and --json of every writing command: a dry run writes nothing, and answers exactly
// what the real run then does, set by set, with the same exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "RunProgram.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"
#include "sts/SystemPath.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;
namespace fs = std::filesystem;

// Every regular file below a folder, by its path relative to it, with its bytes.
std::map<std::string, Bytes> Tree(const fs::path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[sts::TextOf(fs::relative(entry.path(), root))] =
                fixtures::ReadFile(sts::TextOf(entry.path()));
        }
    }
    return files;
}

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories((dir / name).parent_path());
    ASSERT_TRUE(fixtures::WriteFile(sts::TextOf(dir / name), bytes));
}

Bytes Wave() {
    return {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
}

// The folder's real path in the text, as "@", so two runs in two folders compare; also in the
// form a zone stores it, with "/" for every backslash (a Windows path).
std::string Anonymous(std::string text, const fs::path& dir) {
    const std::string real = sts::TextOf(fs::canonical(dir));
    std::string stored = real;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    for (const std::string& form : {real, stored}) {
        for (std::size_t at; (at = text.find(form)) != std::string::npos;) {
            text.replace(at, form.size(), "@");
        }
    }
    return text;
}

// The same for every string in a JSON value.
nlohmann::json Anonymous(nlohmann::json value, const fs::path& dir) {
    if (value.is_string()) {
        return Anonymous(value.get<std::string>(), dir);
    }
    if (value.is_structured()) {
        for (nlohmann::json& item : value) {
            item = Anonymous(item, dir);
        }
    }
    return value;
}

struct Case {
    const char* why;
    void (*build)(const fs::path& dir);
    std::vector<std::string> args;  // {DIR} stands for the folder's real path
};

void ThreeSets(const fs::path& dir) {
    Put(dir, "a.sts",
        SetBuilder().HeaderByte(sts::kMainVolumeOffset, 80).AddKeygroup({"/s/k.wav"}).Build());
    Put(dir, "b.sts", SetBuilder().HeaderByte(sts::kMainVolumeOffset, 90).AddKeygroup().Build());
    Put(dir, "c.sts", SetBuilder().AddKeygroup({"/s/k.wav", "/s/k.wav"}).Build());
}

void SecondHasNoKeygroups(const fs::path& dir) {
    ThreeSets(dir);
    Put(dir, "b.sts", SetBuilder().Count(0).Build());
}

void SecondIsAWave(const fs::path& dir) {
    ThreeSets(dir);
    Put(dir, "take1.wav", ststest::WaveFile());
}

void ThreeSetsAndAShortOne(const fs::path& dir) {
    ThreeSets(dir);
    Put(dir, "Grand Piano.sts", SetBuilder().AddKeygroup().Build());
    Put(dir, "short.sts", Bytes{1, 2, 3});
}

void Library(const fs::path& dir) {
    Put(dir, "lib/kick.wav", Wave());
    Put(dir, "lib/snare.wav", Wave());
    const std::string lib = sts::TextOf(fs::canonical(dir) / "lib");
    Put(dir, "kit.sts",
        SetBuilder()
            .AddKeygroup({lib + "/kick.wav", lib + "/snare.wav"})
            .AddEmptyKeygroups(2)
            .Build());
    Put(dir, "more.sts", SetBuilder().AddKeygroup({lib + "/kick.wav", "/gone/hat.wav"}).Build());
    Put(dir, "old.sts", SetBuilder().AddKeygroup({"/old/kick.wav", "C:/old/x.wav"}).Build());
    Put(dir, "bad.sts", SetBuilder().AddKeygroup({"/old/kick.wav"}).Build());
    Put(dir, "out/samples/KICK.wav", Wave());  // a clash: the copy gets a suffix
    Put(dir, "out/more.sts", Bytes{1, 2, 3});  // taken: that set is not collected
    Put(dir, "xxxxxxxxxxxy.sts", fixtures::MakeTemplate());
    Put(dir, "new.wav", Wave());
    Put(dir, "kit.wav", Wave());  // its set kit.sts is there: replaced
}

// The library and a rules file that moves /old and C:\old into lib/.
void LibraryAndRules(const fs::path& dir) {
    Library(dir);
    const std::string lib = sts::TextOf(fs::canonical(dir) / "lib");
    const std::string rules = "# moved\n/old\t" + lib + "\nC:\\old\t" + lib + "\n";
    Put(dir, "moved.rules", Bytes(rules.begin(), rules.end()));
}

// Where a set would go: a link to nothing (where the system makes links), a folder below a
// regular file; and a second set whose file name is kit.sts.
void LibraryAndAwkwardPlaces(const fs::path& dir) {
    Library(dir);
    std::error_code noLinks;
    fs::create_symlink("nowhere.sts", dir / "dangling.sts", noLinks);
    Put(dir, "afile", Wave());
    Put(dir, "other/kit.sts", SetBuilder().AddKeygroup({"/s/k.wav"}).Build());
}

// Runs the case's command with --json in two copies of its folder, dry in one and for real in the
// other (through `as`, a command that runs it as another user, when given), and checks that the
// dry run wrote nothing and answered what the real run did. True when the real run changed files.
bool DryAndRealAgree(const Case& c, const std::vector<std::string>& as = {}) {
    SCOPED_TRACE(c.why);
    fixtures::TempDir dry;
    fixtures::TempDir real;
    for (const fs::path& dir : {dry.Path(), real.Path()}) {
        c.build(dir);
        if (!as.empty()) {
            fs::permissions(dir, fs::perms::all);  // the other user works in it
        }
    }
    const std::map<std::string, Bytes> before = Tree(dry.Path());

    std::vector<std::string> args = as;
    args.push_back(STSKIT_PATH);
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--json");
    std::vector<std::string> dryArgs = args;
    dryArgs.push_back("--dry-run");
    const clitest::RunResult rehearsed = clitest::Run(dryArgs, dry.Path());
    const clitest::RunResult done = clitest::Run(args, real.Path());

    EXPECT_EQ(Tree(dry.Path()), before) << "a dry run wrote";
    EXPECT_EQ(rehearsed.status, done.status) << rehearsed.err << done.err;
    EXPECT_EQ(Anonymous(rehearsed.err, dry.Path()), Anonymous(done.err, real.Path()));
    const nlohmann::json dryJson = nlohmann::json::parse(rehearsed.out, nullptr, false);
    const nlohmann::json realJson = nlohmann::json::parse(done.out, nullptr, false);
    EXPECT_FALSE(dryJson.is_discarded()) << rehearsed.out;
    EXPECT_FALSE(realJson.is_discarded()) << done.out;
    if (dryJson.is_discarded() || realJson.is_discarded()) {
        return false;
    }
    EXPECT_TRUE(dryJson["dry_run"].get<bool>());
    EXPECT_FALSE(realJson["dry_run"].get<bool>());
    EXPECT_EQ(Anonymous(dryJson["sets"], dry.Path()), Anonymous(realJson["sets"], real.Path()));
    EXPECT_EQ(dryJson["end"], realJson["end"]);
    return Tree(real.Path()) != before;
}

TEST(DryRun, AnswersWhatTheRealRunDoesAndWritesNothing) {
    const std::vector<Case> cases = {
        {"modify, in place and with the zone-2 copy",
         ThreeSets,
         {"modify", "--main-volume", "80", "--zone2-ind-out", "3", "a.sts", "b.sts", "c.sts"}},
        {"modify stops at a set without keygroups",
         SecondHasNoKeygroups,
         {"modify", "--main-volume", "7", "a.sts", "b.sts", "c.sts"}},
        {"modify stops at a wave file given as a set",
         SecondIsAWave,
         {"modify", "--main-volume", "7", "a.sts", "take1.wav", "c.sts"}},
        {"name passes over a wave file", SecondIsAWave, {"name", "a.sts", "take1.wav", "c.sts"}},
        {"modify stops at a folder given as a set",
         Library,
         {"modify", "--main-volume", "7", "kit.sts", "lib", "more.sts"}},
        {"add into empty keygroups", Library, {"add", "--set", "kit.sts", "lib/kick.wav", "x.wav"}},
        {"add, too few empty keygroups",
         Library,
         {"add", "--set", "kit.sts", "a.wav", "b.wav", "c.wav"}},
        {"add refuses a path that holds CW", Library, {"add", "--set", "kit.sts", "/s/CW.wav"}},
        {"create makes one set and replaces another", Library, {"create", "new.wav", "kit.wav"}},
        {"create without a template", ThreeSets, {"create", "x.wav"}},
        {"relink by prefix",
         Library,
         {"relink", "--from", "/old", "--to", "/new", "old.sts", "kit.sts"}},
        {"relink refuses a new path holding CW, and goes on",
         Library,
         {"relink", "--from", "/old", "--to", "/CW", "bad.sts", "old.sts"}},
        {"relink by search", Library, {"relink", "--search", "lib", "more.sts", "old.sts"}},
        {"relink by rules, one path found and two not",
         LibraryAndRules,
         {"relink", "--rules", "moved.rules", "old.sts", "more.sts"}},
        {"collect: copies, a clash, a missing wave, a name taken",
         Library,
         {"collect", "--into", "out", "kit.sts", "more.sts", "old.sts"}},
        // A later set of the batch meets what an earlier one wrote.
        {"modify, one set given twice",
         ThreeSets,
         {"modify", "--main-volume", "7", "a.sts", "b.sts", "a.sts"}},
        {"relink, one set given twice",
         Library,
         {"relink", "--from", "/old", "--to", "/new", "old.sts", "old.sts"}},
        {"name, one set given twice", ThreeSets, {"name", "a.sts", "a.sts"}},
        {"create, two waves whose set is the same", Library, {"create", "new.wav", "new.aif"}},
        {"collect, two sets of the same file name",
         LibraryAndAwkwardPlaces,
         {"collect", "--into", "out", "kit.sts", "other/kit.sts"}},
        // A place the real run cannot write to.
        {"create, the set's name a link to nothing",
         LibraryAndAwkwardPlaces,
         {"create", "dangling.wav"}},
        {"create, the wave's folder missing", Library, {"create", "nowhere/x.wav", "new.wav"}},
        {"collect into a folder that cannot be made",
         LibraryAndAwkwardPlaces,
         {"collect", "--into", "afile/sub", "kit.sts"}},
    };
    bool anyChanged = false;
    for (const Case& c : cases) {
        anyChanged = DryAndRealAgree(c) || anyChanged;
    }
    EXPECT_TRUE(anyChanged) << "no case changed anything: the comparison shows nothing";
}

#ifndef _WIN32
// Files the user running the job may not write, or whose owner a new file could not be given: a
// set in a folder of its own that lets no file be made, a set of root's that anyone may write in
// a folder anyone may write in, and a folder that lets no set be made. Run as nobody.
void NotTheUsers(const fs::path& dir) {
    Library(dir);
    Put(dir, "ro/kit.sts", SetBuilder().AddEmptyKeygroups(2).Build());
    Put(dir, "ro/new.wav", Wave());
    Put(dir, "open.sts", SetBuilder().AddEmptyKeygroups(2).Build());
    fs::permissions(dir / "open.sts", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::group_write |
                                          fs::perms::others_read | fs::perms::others_write);
    ASSERT_EQ(::chown((dir / "ro").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((dir / "ro/kit.sts").c_str(), 65534, 65534), 0);
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
}

TEST(DryRun, StopsWhereTheRealRunStopsForAUserWhoMayNotWrite) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to run the job as nobody";
    }
    const std::vector<std::string> nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
    const std::vector<Case> cases = {
        {"add, a new file in a folder that lets none be made",
         NotTheUsers,
         {"add", "--set", "ro/kit.sts", "/s/x.wav"}},
        {"add, a set whose owner the new file could not be given",
         NotTheUsers,
         {"add", "--set", "open.sts", "/s/x.wav"}},
        {"modify in place is allowed where the whole file is not",
         NotTheUsers,
         {"modify", "--main-volume", "3", "open.sts", "ro/kit.sts"}},
        {"create in a folder that lets no set be made", NotTheUsers, {"create", "ro/new.wav"}},
    };
    for (const Case& c : cases) {
        DryAndRealAgree(c, nobody);
    }
}
#endif

// The lines a dry run shows, one for each field a set would change, in the field table's names.
TEST(DryRun, ShowsEachChangeOfEachSet) {
    fixtures::TempDir dir;
    ThreeSetsAndAShortOne(dir.Path());
    const std::map<std::string, Bytes> before = Tree(dir.Path());
    const clitest::RunResult modify =
        clitest::Run({STSKIT_PATH, "modify", "--dry-run", "--main-volume", "80", "--zone2-ind-out",
                      "3", "a.sts", "b.sts", "c.sts"},
                     dir.Path());
    EXPECT_EQ(modify.status, 0) << modify.err;
    EXPECT_EQ(modify.out,
              "a.sts: keygroup 1 zone 2 ZoneIndOut: 0 -> 3\n"
              "a.sts: keygroup 1 zone 2 ZoneName: \"\" -> \"/s/k.wav\"\n"
              "b.sts: MainVolume: 90 -> 80\n"
              "b.sts: keygroup 1 zone 2 ZoneIndOut: 0 -> 3\n"
              "c.sts: MainVolume: 0 -> 80\n"
              "c.sts: keygroup 1 zone 2 ZoneIndOut: 0 -> 3\n");
    const clitest::RunResult add =
        clitest::Run({STSKIT_PATH, "add", "--dry-run", "--set", "a.sts", "/s/hat.wav"}, dir.Path());
    EXPECT_EQ(add.status, 1);  // no empty keygroup: the real run's stop and message
    EXPECT_EQ(add.err,
              "stskit add: Not enough empty keygroups in .sts file. Aborting...\n"
              "stskit add: a.sts has 0 empty keygroups for the 1 wave given\n");
    EXPECT_EQ(Tree(dir.Path()), before);

    const clitest::RunResult name =
        clitest::Run({STSKIT_PATH, "name", "--dry-run", "Grand Piano.sts"}, dir.Path());
    EXPECT_EQ(name.out, "Grand Piano.sts: SetName: \"000000000000\" -> \"GRAND PIANO\"\n")
        << name.err;  // a built set holds zero bytes, code 0 each
}

}  // namespace
