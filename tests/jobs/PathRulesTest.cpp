// Path rules: derived from one wave found, applied as a table, read from and written to a rules
// file.
#include "jobs/PathRules.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/SamplePaths.h"
#include "sts/SystemPath.h"
#include "support/Bytes.h"
#include "support/Wave.h"

namespace jobs {

// A rule as a failure shows it.
void PrintTo(const PathRule& rule, std::ostream* out) {
    *out << "{\"" << rule.from << "\" -> \"" << rule.to << "\"}";
}

}  // namespace jobs

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using fixtures::Bytes;
using jobs::PathRule;
using jobs::RuleTable;

// Checks path rules at each stage of their use: deriving one from a stored path and the file it
// was found as, looking up waves through a table of them, and carrying the table through
// tab-separated text and a file on disk. Most tests run a table of cases under SCOPED_TRACE, so a
// failure names its row. Tests that need real files build them in a scratch folder, because a rule
// counts as a hit only when a wave exists at the new path. The message below is shared by the
// parse, format and load checks, which must all word this refusal alike.
constexpr char kNotAbsolute[] =
    "TO is not an absolute path: it begins with neither / nor a drive letter";

// A scratch folder with waves in it, by their paths from the folder.
class Library {
public:
    // The folder's path with "/" only, as a rule's TO and a relinked path hold it.
    std::string Root() const { return jobs::SlashPath(sts::TextOf(m_dir.Path())); }
    // Takes a name relative to the folder, written with "/", and creates nothing, so it also
    // serves for paths that must not exist.
    std::string At(const std::string& name) const { return Root() + "/" + name; }
    // Creates the parent folders first, so a test can name a nested wave directly. The write is
    // checked with EXPECT_TRUE because the ASSERT macros need a function that returns void.
    std::string Wave(const std::string& name, const std::string& samples = "") const {
        fs::create_directories(sts::PathOf(At(name)).parent_path());
        EXPECT_TRUE(fixtures::WriteFile(At(name), ststest::MakeWave(samples)));
        return At(name);
    }

private:
    fixtures::TempDir m_dir;
};

TEST(DeriveRule, KeepsTheSharedTailAndMovesTheFoldersBeforeIt) {
    const std::optional<PathRule> none;
    // FROM keeps the separators of the stored path, while TO is written with "/" even when the
    // located path has backslashes.
    const struct Case {
        const char* why;
        const char* stored;
        const char* located;
        // Empty where no rule may come back: a located path that is not absolute, a stored path
        // that is empty or ends in a separator, or two paths that differ at most in their
        // separators.
        std::optional<PathRule> rule;
    } cases[] = {
        {"a Windows library moved here", "C:\\Samples\\Drums\\kick.wav",
         "/home/u/Music/Samples/Drums/kick.wav", PathRule{"C:\\Samples", "/home/u/Music/Samples"}},
        {"stored with slashes", "C:/Samples/Drums/kick.wav", "/home/u/Music/Samples/Drums/kick.wav",
         PathRule{"C:/Samples", "/home/u/Music/Samples"}},
        {"a folder renamed", "C:\\Samples\\Drums\\kick.wav", "/home/u/Kit/Drums/kick.wav",
         PathRule{"C:\\Samples", "/home/u/Kit"}},
        {"the wave found in another folder of the same name's", "C:\\Samples\\Drums\\kick.wav",
         "/lib/Old/kick.wav", PathRule{"C:\\Samples\\Drums", "/lib/Old"}},
        {"the wave renamed: a rule for that file", "C:\\Samples\\kick.wav", "/lib/kick2.wav",
         PathRule{"C:\\Samples\\kick.wav", "/lib/kick2.wav"}},
        {"another drive on Windows", "C:\\Samples\\Drums\\kick.wav",
         "D:\\Music\\Samples\\Drums\\kick.wav", PathRule{"C:\\Samples", "D:/Music/Samples"}},
        {"the file name in another case, nothing says it is that file",
         "C:\\Samples\\Drums\\Kick.wav", "/lib/Samples/Drums/kick.wav",
         PathRule{"C:\\Samples\\Drums\\Kick.wav", "/lib/Samples/Drums/kick.wav"}},
        {"a folder in another case", "C:\\Samples\\DRUMS\\kick.wav", "/lib/Samples/Drums/kick.wav",
         PathRule{"C:\\Samples\\DRUMS", "/lib/Samples/Drums"}},
        {"all shared: the rule moves the folder, not the drive", "C:\\Samples\\kick.wav",
         "/mnt/c/Samples/kick.wav", PathRule{"C:\\Samples", "/mnt/c/Samples"}},
        {"a wave at the drive's root", "C:\\kick.wav", "/mnt/c/kick.wav",
         PathRule{"C:\\", "/mnt/c"}},
        {"found at the root", "C:\\Samples\\Drums\\kick.wav", "/Drums/kick.wav",
         PathRule{"C:\\Samples", "/"}},
        {"a share", "\\\\Server\\Share\\Drums\\a.wav", "/mnt/share/Drums/a.wav",
         PathRule{"\\\\Server\\Share\\Drums", "/mnt/share/Drums"}},
        {"a relative path keeps a folder", "Samples/kick.wav", "/home/u/Samples/kick.wav",
         PathRule{"Samples", "/home/u/Samples"}},
        {"a relative file name", "kick.wav", "/home/u/kick.wav",
         PathRule{"kick.wav", "/home/u/kick.wav"}},
        {"a located path that is not absolute", "C:\\Samples\\kick.wav", "lib/kick.wav", none},
        {"no stored path", "", "/lib/kick.wav", none},
        {"a stored folder", "C:\\Samples\\", "/lib/Samples", none},
        {"the very path: nothing to change", "/lib/kick.wav", "/lib/kick.wav", none},
        {"the same path in other separators", "\\lib\\kick.wav", "/lib/kick.wav", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<PathRule> rule = jobs::DeriveRule(c.stored, c.located);
        EXPECT_EQ(rule, c.rule);
        // Relinking undoes the split: C:\Samples\Drums\kick.wav with C:\Samples to
        // D:/Music/Samples gives D:/Music/Samples/Drums/kick.wav. The located path goes through
        // SlashPath because that row spells it with backslashes.
        if (rule) {
            // The rule points the stored path at the file found.
            EXPECT_EQ(jobs::RelinkPath(c.stored, rule->from, rule->to), jobs::SlashPath(c.located));
        }
    }
}

#ifndef _WIN32
// Where a name differs in case only, the file system decides; these need one that tells case
// apart, and links.
TEST(DeriveRule, TakesANameInAnotherCaseOnlyForTheFileFound) {
    const struct Case {
        const char* why;
        // A plain function pointer is enough, as the lambdas capture nothing and get the library
        // as an argument.
        void (*prepare)(const Library& lib);
        const char* stored;
        PathRule rule;  // {DIR} stands for the library's folder
    } cases[] = {
        {"another case of the name is another file",
         [](const Library& l) { l.Wave("lib/Drums/Kick.wav", "other"); },
         "C:\\Samples\\Drums\\Kick.wav",
         {"C:\\Samples\\Drums\\Kick.wav", "{DIR}/lib/Drums/kick.wav"}},
        {"another case of the name is a name of the file itself",
         [](const Library& l) {
             // Both names now lead to one file, so Kick.wav counts as shared with kick.wav. Drums
             // is shared as well, and the rule moves up to C:\Samples and lib instead of naming
             // the single file.
             fs::create_hard_link(l.At("lib/Drums/kick.wav"), l.At("lib/Drums/Kick.wav"));
         },
         "C:\\Samples\\Drums\\Kick.wav",
         {"C:\\Samples", "{DIR}/lib"}},
        {"a folder in another case leads to the file itself",
         [](const Library& l) { fs::create_directory_symlink("Drums", l.At("lib/DRUMS")); },
         "C:\\Samples\\DRUMS\\kick.wav",
         {"C:\\Samples", "{DIR}/lib"}},
        {"a folder in another case that does not exist",
         [](const Library&) {},
         "C:\\Samples\\DRUMS\\kick.wav",
         {"C:\\Samples\\DRUMS", "{DIR}/lib/Drums"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each row, so a link or second file made for one row cannot change the
        // answer of the next.
        Library each;
        const std::string found = each.Wave("lib/Drums/kick.wav", "k");
        // Runs after the wave is written, since a hard link needs an existing file to point to.
        c.prepare(each);
        std::string to = c.rule.to;
        // The 5 is the length of "{DIR}". Each row's TO must hold that marker: without it find
        // gives npos and replace throws.
        to.replace(to.find("{DIR}"), 5, each.Root());
        EXPECT_EQ(jobs::DeriveRule(c.stored, found), (PathRule{c.rule.from, to}));
    }
}
#endif

// Rules are tried in table order. For C:\Samples\Extra\pad.wav, rule 1 gives lib/Extra/pad.wav,
// which does not exist and is noted as tried, then rule 2 finds ext/Extra/pad.wav. FROM matches
// without regard to case or separator style, but by whole folder names, so C:\SamplesX is not
// under C:\Samples.
TEST(ApplyRules, TheFirstRuleThatFindsTheWaveMovesItAndTheOthersAreTold) {
    Library lib;
    lib.Wave("lib/Drums/kick.wav");
    lib.Wave("lib/Drums/snare.wav");
    lib.Wave("ext/Extra/pad.wav");
    // Left empty, so rule 1 leads to a real folder without the wave and the search has to go on to
    // rule 2.
    fs::create_directories(sts::PathOf(lib.At("lib/Extra")));
    fs::create_directories(sts::PathOf(lib.At("lib/Drums/hat.wav")));  // a folder of a wave's name
#ifndef _WIN32
    // A FIFO exists under a wave's name but is not a regular file, so it must count as tried and
    // not as found.
    ASSERT_EQ(mkfifo(lib.At("lib/Drums/fifo.wav").c_str(), 0600), 0);
#endif
    const RuleTable rules = {
        {"C:\\Samples", "lib"},  // TO is not absolute: passed over
        {"C:\\Samples", lib.At("lib")},
        {"C:\\Samples\\Extra", lib.At("ext/Extra")},
    };
    const struct Case {
        const char* stored;
        std::optional<std::string> path;  // the library's folder then this, when found
        // Index into the table, counted from 0. It is also 0 when nothing is found, so it says
        // something only together with a path.
        std::size_t rule;
        // Paths looked at without success, in rule order. The path that is found is not among
        // them, and a rule that is passed over or does not match adds nothing.
        std::vector<std::string> tried;  // each under the library's folder
    } cases[] = {
        {"C:\\Samples\\Drums\\kick.wav", "/lib/Drums/kick.wav", 1, {}},
        {"c:/samples/Drums/snare.wav", "/lib/Drums/snare.wav", 1, {}},
        {"C:\\Samples\\Extra\\pad.wav", "/ext/Extra/pad.wav", 2, {"/lib/Extra/pad.wav"}},
        {"C:\\Samples\\Drums\\gone.wav", std::nullopt, 0, {"/lib/Drums/gone.wav"}},
        {"C:\\Samples\\Drums\\hat.wav", std::nullopt, 0, {"/lib/Drums/hat.wav"}},
#ifndef _WIN32
        {"C:\\Samples\\Drums\\fifo.wav", std::nullopt, 0, {"/lib/Drums/fifo.wav"}},
#endif
        {"D:\\Samples\\Drums\\kick.wav", std::nullopt, 0, {}},
        {"C:\\SamplesX\\kick.wav", std::nullopt, 0, {}},
    };
    std::vector<std::string> missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The stored paths are gathered here for the counts after the loop, so a new row can
        // change those numbers.
        missing.emplace_back(c.stored);
        const jobs::RuleFind find = jobs::ApplyRules(rules, c.stored);
        EXPECT_EQ(find.path, c.path ? std::optional(lib.Root() + *c.path) : std::nullopt);
        EXPECT_EQ(find.rule, c.rule);
        std::vector<std::string> tried;
        for (const std::string& path : c.tried) {
            tried.push_back(lib.Root() + path);
        }
        EXPECT_EQ(find.tried, tried);
    }
    // Each rule is counted alone, without the rest of the table: the relative TO finds nothing,
    // rule 1 finds kick.wav and snare.wav, and rule 2 finds pad.wav.
    EXPECT_EQ(jobs::CountFoundBy(rules[0], missing), 0u);
    EXPECT_EQ(jobs::CountFoundBy(rules[1], missing), 2u);
    EXPECT_EQ(jobs::CountFoundBy(rules[2], missing), 1u);

    // The user points one missing wave at its file: the rule derived finds the other drum too.
    const std::optional<PathRule> derived =
        jobs::DeriveRule("C:\\Samples\\Drums\\kick.wav", lib.At("lib/Drums/kick.wav"));
    ASSERT_TRUE(derived);
    // Samples and lib differ, so the shared tail is Drums/kick.wav and the rule covers the whole
    // library folder. That is why the count below is 2, kick.wav and snare.wav.
    EXPECT_EQ(*derived, (PathRule{"C:\\Samples", lib.At("lib")}));
    EXPECT_EQ(jobs::CountFoundBy(*derived, missing), 2u);
}

// "Flügel" in the system's own text: these bytes of UTF-8, on Windows as from its wide name.
std::string Flugel() {
#ifdef _WIN32
    return sts::TextOf(fs::path(L"Fl\u00fcgel"));
#else
    // The escape \xbc ends before the g, which is not a hex digit, so the letters can follow in
    // the same literal.
    return "Fl\xc3\xbcgel";
#endif
}

TEST(ParseRules, ReadsEveryGoodLineAndNamesEveryBadOne) {
    const std::string text =
        "\xEF\xBB\xBF# moved from the studio PC\n"  // 1
        "C:\\Samples\t/home/u/Samples\n"            // 2
        "\n"                                        // 3
        "   \t \n"                                  // 4
        "  # an indented comment\n"                 // 5
        "D:\\My Kit #2 \t/home/u/My Kit #2\r\n"     // 6
        "E:\\Flügel\t/home/u/Flügel\n"              // 7
        "C:\\Other /home/u/Other\n"                 // 8
        "C:\\a\t/b\t/c\n"                           // 9
        "\t/home/u/x\n"                             // 10
        "C:\\x\t\n"                                 // 11
        "C:\\x\tSamples\n"                          // 12
        "C:\\caf\xe9\t/home/u/cafe\n"               // 13
        "C:\\x\t/a\0b\n"                            // 14
        "\\\\Server\\Share\tD:\\Share"s;            // 15, no line feed
    const jobs::ParsedRules parsed = jobs::ParseRules(text);
    const RuleTable rules = {
        {"C:\\Samples", "/home/u/Samples"},
        {"D:\\My Kit #2 ", "/home/u/My Kit #2"},
        {"E:\\" + Flugel(), "/home/u/" + Flugel()},
        {"\\\\Server\\Share", "D:\\Share"},
    };
    EXPECT_EQ(parsed.rules, rules);
    std::vector<std::string> errors;
    for (const jobs::RuleLineError& error : parsed.errors) {
        // Line numbers start at 1 and count blank and comment lines too, so they match what an
        // editor shows.
        errors.push_back(std::to_string(error.line) + ": " + error.text);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "8: it has no tab between FROM and TO",
                          "9: it has more than one tab: a rule is FROM, one tab, then TO",
                          "10: FROM is empty",
                          "11: TO is empty",
                          std::string("12: ") + kNotAbsolute,
                          "13: it is not UTF-8 text",
                          "14: it holds a NUL byte",
                      }));
}

// The paths must come back byte for byte, including the spaces at both ends of the second FROM.
TEST(FormatRules, WritesWhatParseRulesReadsBackAndRefusesWhatNoLineHolds) {
    const RuleTable good = {
        {"C:\\Samples", "/home/u/Samples"},
        {" D:\\Kit #2 ", "/home/u/Kit #2"},
        {"E:\\Flügel", "D:\\Flügel"},
    };
    const std::optional<std::string> text = jobs::FormatRules(good);
    ASSERT_TRUE(text);
    const jobs::ParsedRules back = jobs::ParseRules(*text);
    EXPECT_EQ(back.rules, good);
    EXPECT_TRUE(back.errors.empty());
    // An empty table still yields text, which begins with a comment. Falling back to "none" makes
    // a refusal fail the comparison, where front() on an empty string would be undefined.
    EXPECT_EQ(jobs::FormatRules({}).value_or("none").front(), '#');

    const struct Case {
        PathRule rule;
        std::string problem;
    } cases[] = {
        {{"C:\\a\tb", "/x"}, "a path holds a tab, a line feed or a carriage return"},
        {{"C:\\a", "/x\ny"}, "a path holds a tab, a line feed or a carriage return"},
        {{"  # C:\\a", "/x"}, "FROM would read as a comment"},
        {{"C:\\a", "x"}, kNotAbsolute},
        {{"", "/x"}, "FROM is empty"},
#ifndef _WIN32
        {{"C:\\caf\xe9", "/x"}, "a path is not UTF-8 text"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string problem;
        // The good rule comes first to show that one bad rule refuses the whole table, and that
        // the message counts from 1: the bad rule at index 1 is "rule 2".
        EXPECT_EQ(jobs::FormatRules({good[0], c.rule}, &problem), std::nullopt);
        EXPECT_EQ(problem, "rule 2 cannot be written in a rules file: " + c.problem);
    }
}

TEST(RulesFile, IsSavedWholeAndReadBackAndNeverReplacesASetOrAWave) {
    fixtures::TempDir dir;
    const std::string path = dir.File("moved.rules");
    const RuleTable rules = {{"C:\\Samples", "/home/u/Samples"}, {"D:\\", "/mnt/d"}};
    const jobs::RulesSave saved = jobs::SaveRules(path, rules);
    ASSERT_TRUE(saved.Done()) << saved.text << " " << saved.reason;
    jobs::RulesLoad loaded = jobs::LoadRules(path);
    ASSERT_TRUE(loaded.Done()) << loaded.text;
    EXPECT_EQ(loaded.rules, rules);

    // Saved again over itself with one rule less.
    ASSERT_TRUE(jobs::SaveRules(path, {rules[1]}).Done());
    // One rule is left, so the second save replaced the earlier content and did not append to it.
    EXPECT_EQ(jobs::LoadRules(path).rules, RuleTable{rules[1]});

    // A set or a wave given as the rules file stays as it is.
    for (const Bytes& bytes :
         {fixtures::SetBuilder().AddKeygroup({"C:/a.wav"}).Build(), ststest::MakeWave("abcd")}) {
        ASSERT_TRUE(fixtures::WriteFile(dir.File("kit.sts"), bytes));
        const jobs::RulesSave refused = jobs::SaveRules(dir.File("kit.sts"), rules);
        EXPECT_EQ(refused.result, jobs::RulesSave::SaveFailed);
        EXPECT_EQ(refused.reason, "it is not a text file, which a rules file never replaces");
        // The refusal must come before anything is written, so the bytes are compared whole.
        EXPECT_EQ(fixtures::ReadFile(dir.File("kit.sts")), bytes);
    }
    EXPECT_EQ(jobs::SaveRules(path, {{"C:\\a", "b"}}).result, jobs::RulesSave::RuleRefused);
    // The table refused just above left the file as the last good save made it.
    EXPECT_EQ(jobs::LoadRules(path).rules, RuleTable{rules[1]});

    // Bad lines are named by the file and their numbers.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("bad.rules"),
                                    ststest::ToBytes("C:\\a\t/b\nC:\\c /d\n# fine\nC:\\e\tf\n")));
    loaded = jobs::LoadRules(dir.File("bad.rules"));
    EXPECT_EQ(loaded.result, jobs::RulesLoad::BadLines);
    EXPECT_EQ(loaded.text, dir.File("bad.rules") + ":2: it has no tab between FROM and TO\n" +
                               dir.File("bad.rules") + ":4: " + kNotAbsolute);
    // The good lines are still handed over along with the BadLines result, so a caller has to look
    // at the result before using the rules.
    EXPECT_EQ(loaded.rules, (RuleTable{{"C:\\a", "/b"}}));

    // A file without a byte is a valid empty table, unlike the missing file below, which is a read
    // failure.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("empty.rules"), {}));
    loaded = jobs::LoadRules(dir.File("empty.rules"));
    EXPECT_TRUE(loaded.Done());
    EXPECT_TRUE(loaded.rules.empty());

    loaded = jobs::LoadRules(dir.File("gone.rules"));
    EXPECT_EQ(loaded.result, jobs::RulesLoad::ReadFailed);
    EXPECT_EQ(loaded.text, "Could not read the rules file " + dir.File("gone.rules"));
    EXPECT_NE(loaded.reason, "");
#ifndef _WIN32
    // A FIFO is refused, never waited on.
    ASSERT_EQ(mkfifo(dir.File("fifo.rules").c_str(), 0600), 0);
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test here.
    EXPECT_EQ(jobs::LoadRules(dir.File("fifo.rules")).result, jobs::RulesLoad::ReadFailed);
#endif
}

}  // namespace
