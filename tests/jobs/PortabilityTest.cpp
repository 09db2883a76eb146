// The portability check on sets built in code: each rule on the paths that break it and on those
// that only look as if they did, file names shared across sets, and sets that cannot be read.
#include "jobs/Portability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/SamplePaths.h"
#include "sts/CodePage.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::SetBuilder;
using jobs::PortabilityRule;

// A scratch folder whose path holds no "CW", since no such path can be stored.
class ScratchDir {
public:
    // The member initializer has already made a folder when this body runs, so there is a path to
    // look at. Each pass makes the next folder before the assignment destroys the previous one.
    ScratchDir() {
        while (m_dir->Path().string().find("CW") != std::string::npos) {
            m_dir = std::make_unique<fixtures::TempDir>();
        }
    }
    std::string File(const std::string& name) const { return m_dir->File(name); }
    // Normalised by text alone, without following links, because a finding's text is compared with
    // this string character by character.
    std::string Folder() const { return sts::TextOf(m_dir->Path().lexically_normal()); }
    // Makes the folders above the file first, so a caller can name "samples/kick.wav" in an empty
    // scratch folder. The checks are EXPECT rather than ASSERT because an ASSERT returns without a
    // value, which a function that returns a string cannot do.
    std::string Wave(const std::string& name) const {
        const fs::path path = sts::PathOf(File(name));
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(fixtures::WriteFile(File(name), ststest::MakeWave("")));
        return File(name);
    }
    // A set of one keygroup for each path, the path in zone 1.
    std::string Set(const std::string& name, const std::vector<std::string>& paths) const {
        // The path at index i lands in keygroup i + 1, zone 1, and the other three zones stay
        // empty. The tests rely on that numbering. Unlike Wave, this method makes no folder
        // itself, so a set in a subfolder needs the folder made beforehand.
        SetBuilder builder;
        for (const std::string& path : paths) {
            builder.AddKeygroup({path, "", "", ""});
        }
        EXPECT_TRUE(fixtures::WriteFile(File(name), builder.Build()));
        return File(name);
    }

private:
    // Held by pointer so that the constructor can swap the folder for another one.
    std::unique_ptr<fixtures::TempDir> m_dir = std::make_unique<fixtures::TempDir>();
};

// Each finding of a set as "KEYGROUP.ZONE code", in the order the job answers them.
std::vector<std::string> Codes(const jobs::SetPortability& set) {
    std::vector<std::string> codes;
    for (const jobs::PortabilityFinding& finding : set.findings) {
        codes.push_back(std::to_string(finding.keygroup) + "." + std::to_string(finding.zone) +
                        " " + std::string(jobs::RuleCode(finding.rule)));
    }
    return codes;
}

// Gives the first finding of the rule in that keygroup, whatever its zone, or null if there is
// none. The pointer leads into set.findings, so the set must outlive it, and callers check for
// null before reading through it.
const jobs::PortabilityFinding* FindingOf(const jobs::SetPortability& set, int keygroup,
                                          PortabilityRule rule) {
    const auto found = std::find_if(
        set.findings.begin(), set.findings.end(),
        [&](const auto& finding) { return finding.keygroup == keygroup && finding.rule == rule; });
    return found == set.findings.end() ? nullptr : &*found;
}

// All the paths go into one set and one run, so the cases can affect each other through the rule
// on shared file names. Only kick.wav is named more than once, and its three paths lead to one
// file, so no case expects that finding. A new case needs a file name of its own.
TEST(CheckPortability, FlagsEveryRuleEachPathBreaksInZoneOrder) {
    ScratchDir dir;
    dir.Wave("samples/kick.wav");
    dir.Wave("samples/Snare.wav");
    // Stored below as "loops/break.wav", which differs in both the folder and the file. Snare.wav
    // is stored in its exact case, so its backslash is the only thing to flag.
    dir.Wave("Loops/Break.wav");
    const std::string folder = dir.Folder();
    // The folder's own name, needed to climb out with ".." and come back in by the same door.
    const std::string leaf = sts::TextOf(sts::PathOf(folder).filename());
    // A relative path whose whole path on Windows (the set's folder on a drive, a separator and
    // the path) is `characters` long, ending with `name`, itself `nameCharacters` long.
    const std::string slashedFolder = jobs::SlashPath(folder);
    // A folder without a drive gets two more characters for one, as in "C:". For example, "/tmp/x"
    // has 6 characters here and counts as 8, while a path that already starts with a drive keeps
    // its length.
    const std::size_t onDrive = slashedFolder.size() + (slashedFolder[1] == ':' ? 0 : 2);
    const auto sized = [&](std::size_t characters, const std::string& name,
                           std::size_t nameCharacters) {
        // Solves the total for the run of "p". With onDrive at 20, sized(259, "fits.wav", 8) makes
        // 259 - 20 - 1 - 8 - 1 = 229 of them, and 20 + 1 + 229 + 1 + 8 is 259 again. The
        // arithmetic is unsigned, so the scratch folder has to be short enough to leave room.
        return std::string(characters - onDrive - 1 - nameCharacters - 1, 'p') + "/" + name;
    };
    // Three of these and ".wav" are 7 characters in 10 bytes. A check that counted bytes would
    // take that path of 259 characters for 262 and flag it as too long.
    const std::string e = "\xc3\xa9";  // é: two bytes, one character
#ifdef _WIN32
    // The absolute path in the table passes through SlashPath, so on Windows the drive is the only
    // thing left to flag in it.
    const std::vector<std::string> absoluteHere = {"drive-letter"};  // every one has a drive
#else
    const std::vector<std::string> absoluteHere = {};
#endif

    // The position in the table is the keygroup number: the first case is keygroup 1. The
    // hard-coded keygroups and cases[39] further down depend on it, as do the totals of 10 and 2,
    // so a case inserted in the middle shifts them. The codes of a case stand in the order in
    // which the job reports them.
    const struct Case {
        const char* why;
        std::string path;
        std::vector<std::string> codes;
    } cases[] = {
        {"relative, below the folder", "samples/kick.wav", {}},
        {"the same file by its absolute path", jobs::SlashPath(dir.File("samples/kick.wav")),
         absoluteHere},
        {"out of the folder and back in", "../" + leaf + "/samples/kick.wav", {}},
        {"absolute, elsewhere", "/elsewhere/hat.wav", {"outside-folder"}},
        {"relative, climbing out", "../tom.wav", {"outside-folder"}},
        {"a drive and backslashes",
         "C:\\Samples\\ride.wav",
         {"outside-folder", "backslash", "drive-letter"}},
        {"a drive with slashes", "c:/Samples/crash.wav", {"outside-folder", "drive-letter"}},
        {"a drive-relative path", "D:clap.wav", {"outside-folder", "drive-letter"}},
        {"backslashes below the folder", "samples\\Snare.wav", {"backslash"}},
        {"a share", "\\\\server\\share\\bell.wav", {"outside-folder", "backslash", "unc-path"}},
        {"a share with slashes", "//server/share/gong.wav", {"outside-folder", "unc-path"}},
        {"a Mac volume", "/Volumes/Drums/shaker.wav", {"outside-folder", "mac-volume"}},
        {"a Mac volume in other case",
         "/volumes/Drums/cabasa.wav",
         {"outside-folder", "mac-volume"}},
        {"the folder and the file in other case on disk", "loops/break.wav", {"case-differs"}},
        {"in no case on disk", "loops/nothing.wav", {}},
        {":", "samples/a:b.wav", {"windows-character"}},
        {"*", "samples/star*.wav", {"windows-character"}},
        {"?", "samples/what?.wav", {"windows-character"}},
        {"\"", "samples/quote\".wav", {"windows-character"}},
        {"<", "samples/lt<.wav", {"windows-character"}},
        {">", "samples/gt>.wav", {"windows-character"}},
        {"|", "samples/pipe|.wav", {"windows-character"}},
        {"a control character", "samples/tab\t.wav", {"windows-character"}},
        {"in a folder's name", "odd?/one.wav", {"windows-character"}},
        {"a drive's colon is no name's", "C:/fine/sitar.wav", {"outside-folder", "drive-letter"}},
        {"a folder ending with a dot", "samples./dot.wav", {"trailing-dot-or-space"}},
        {"a file ending with a space", "samples/space.wav ", {"trailing-dot-or-space"}},
        {"a folder ending with a space", "folder /x.wav", {"trailing-dot-or-space"}},
        {"CON with an extension", "CON.wav", {"reserved-name"}},
        {"nul alone", "nul", {"reserved-name"}},
        {"Com1 in mixed case", "Com1.wav", {"reserved-name"}},
        {"LPT9 with two extensions", "lpt9.tar.gz", {"reserved-name"}},
        {"AUX with a space before its extension", "aux .wav", {"reserved-name"}},
        {"PRN as a folder", "prn/in-a-folder.wav", {"reserved-name"}},
        {"longer than a device's name", "CONSOLE.wav", {}},
        {"COM10", "com10.wav", {}},
        {"LPT0", "LPT0.wav", {}},
        {"259 characters on Windows", sized(259, "fits.wav", 8), {}},
        {"260 characters on Windows", sized(260, "over.wav", 8), {"too-long"}},
        {"261 characters on Windows", sized(261, "far.wav", 7), {"too-long"}},
        {"UTF-8 counts characters, not bytes", sized(259, e + e + e + ".wav", 7), {}},
        {"a folder, not a file, in other case", "LOOPS", {}},
    };
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // As a set made here stores it: on Windows in the ANSI code page.
        paths.push_back(sts::StoredPathOf(cases[i].path).bytes);
        // Flattens the table into one list in keygroup order. Case 6, for instance, adds "6.1
        // outside-folder", "6.1 backslash" and "6.1 drive-letter".
        for (const std::string& code : cases[i].codes) {
            expected.push_back(std::to_string(i + 1) + ".1 " + code);
        }
    }
    const std::string set = dir.Set("kit.sts", paths);
    const jobs::PortabilityRun run = jobs::CheckPortability({set});
    ASSERT_EQ(run.sets.size(), 1u);
    ASSERT_TRUE(run.sets[0].Done()) << run.sets[0].text;
    const std::vector<std::string> codes = Codes(run.sets[0]);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        std::vector<std::string> found;
        const std::string prefix = std::to_string(i + 1) + ".1 ";
        // rfind with position 0 only matches at the start. A plain search for "1.1 " would also
        // find it inside "11.1 outside-folder" and give keygroup 11's findings to keygroup 1.
        std::copy_if(codes.begin(), codes.end(), std::back_inserter(found),
                     [&](const std::string& code) { return code.rfind(prefix, 0) == 0; });
        std::vector<std::string> wanted;
        for (const std::string& code : cases[i].codes) {
            wanted.push_back(prefix + code);
        }
        EXPECT_EQ(found, wanted);
    }
    // The loop above names the failing case but only looks at zone 1 of the known keygroups, each
    // by itself. This comparison also catches a finding in another zone and keygroups reported out
    // of order.
    EXPECT_EQ(codes, expected);  // in keygroup, then rule order

    const jobs::PortabilityTotals& totals = run.totals;
    EXPECT_EQ(totals.sets, 1u);
    EXPECT_EQ(totals.unreadable, 0u);
    // The empty zones 2 to 4 of each keygroup are not counted, which leaves one zone for each
    // case.
    EXPECT_EQ(totals.zones, std::size(cases));
    EXPECT_EQ(totals.findings, expected.size());
    // A zone counts once however many rules it breaks: keygroup 6 has three findings but is one
    // flagged zone.
    EXPECT_EQ(totals.flaggedZones, static_cast<std::size_t>(std::count_if(
                                       std::begin(cases), std::end(cases),
                                       [](const Case& c) { return !c.codes.empty(); })));
    // Keygroups 4 to 8, 10 to 13 and 25 lie outside the folder, and keygroups 39 and 40 are too
    // long.
    EXPECT_EQ(totals.byRule[static_cast<std::size_t>(PortabilityRule::OutsideSetFolder)], 10u);
    EXPECT_EQ(totals.byRule[static_cast<std::size_t>(PortabilityRule::TooLong)], 2u);

    // What the findings say, and what they point at.
    const jobs::SetPortability& checked = run.sets[0];
    // Keygroup 4 is the case "absolute, elsewhere". The ASSERT after the lookup stops the test
    // before a missing finding is read through a null pointer.
    const jobs::PortabilityFinding* outside =
        FindingOf(checked, 4, PortabilityRule::OutsideSetFolder);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->text, "/elsewhere/hat.wav lies outside the set's folder " + folder);
    const jobs::PortabilityFinding* caseDiffers =
        FindingOf(checked, 14, PortabilityRule::CaseDiffers);
    ASSERT_NE(caseDiffers, nullptr);
    // Gives the spelling on disk for the whole relative path, folder included, so it can stand in
    // for the stored name as it is.
    EXPECT_EQ(caseDiffers->onDisk, "Loops/Break.wav");
    EXPECT_EQ(caseDiffers->name, "loops/break.wav");
    const struct {
        int keygroup;
        PortabilityRule rule;
        std::string text;
    } texts[] = {
        {6, PortabilityRule::DriveLetter,
         "C:\\Samples\\ride.wav begins with the drive letter C:, which only Windows has"},
        {23, PortabilityRule::WindowsCharacter,
         "samples/tab\t.wav holds the control character 0x09 in the name \"tab\t.wav\", which "
         "Windows cannot store"},
        {26, PortabilityRule::TrailingDotOrSpace,
         "samples./dot.wav has the name \"samples.\", ending with a dot, which Windows drops from "
         "a name"},
        {33, PortabilityRule::ReservedName,
         "aux .wav has the name \"aux .wav\", which Windows keeps for the device AUX"},
        {40, PortabilityRule::TooLong,
         cases[39].path + " makes a path of 261 characters as Windows would open it, which opens "
                          "at most 259 (MAX_PATH)"},
    };
    for (const auto& t : texts) {
        const jobs::PortabilityFinding* finding = FindingOf(checked, t.keygroup, t.rule);
        ASSERT_NE(finding, nullptr) << t.text;
        EXPECT_EQ(finding->text, t.text);
    }
}

// Two zones, in two sets of one run: whether they name two samples of one file name.
TEST(CheckPortability, FlagsTwoSamplesOfOneFileNameAcrossTheSetsChecked) {
    ScratchDir dir;
    dir.Wave("a/kick.wav");
    dir.Wave("b/KICK.wav");
    dir.Wave("a/snare.wav");
    // With an error code the call does not throw where links cannot be made. The loop then skips
    // only the case that needs the link.
    std::error_code linkError;
    fs::create_directory_symlink(sts::PathOf(dir.File("a")), sts::PathOf(dir.File("link")),
                                 linkError);
    // A path that names no file is compared by its text. "C:\\X\\kick.wav" and "c:/x/kick.wav"
    // count as one sample, since case and the kind of slash do not matter after a drive, while C:
    // and D: make two. Where files exist, the file reached decides, so a relative path, an
    // absolute one and one through a link can be the same sample.
    const struct Case {
        const char* why;
        std::string one;
        std::string two;
        bool clash;
    } cases[] = {
        {"two files, the names in other case", "a/kick.wav", "../b/KICK.wav", true},
        {"one file, by a relative and an absolute path", "a/kick.wav", dir.File("a/kick.wav"),
         false},
        {"one file, through a link", "a/kick.wav", "../link/kick.wav", false},
        {"one missing path, a drive in other case", "C:\\X\\kick.wav", "c:/x/kick.wav", false},
        {"missing paths on two drives", "C:/x/kick.wav", "D:/x/kick.wav", true},
        {"a missing path and a file", "/gone/kick.wav", "../a/kick.wav", true},
        {"two file names", "a/kick.wav", "../a/snare.wav", false},
    };
    // The second set lives one folder deeper than the first, which is why its relative paths begin
    // with "..". Each set's paths must be resolved from its own folder for the cases to come out
    // right.
    fs::create_directories(sts::PathOf(dir.File("sub")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (linkError && std::string(c.two).find("link") != std::string::npos) {
            continue;  // no symbolic links here
        }
        const std::string one = dir.Set("one.sts", {c.one});
        // The empty first keygroup moves the path to keygroup 2, so the checks below can tell
        // whether a finding points at the right keygroup in the right set.
        const std::string two = dir.Set("sub/two.sts", {"", c.two});
        const jobs::PortabilityRun run = jobs::CheckPortability({one, two});
        ASSERT_EQ(run.sets.size(), 2u);
        const jobs::PortabilityFinding* first =
            FindingOf(run.sets[0], 1, PortabilityRule::SameName);
        const jobs::PortabilityFinding* second =
            FindingOf(run.sets[1], 2, PortabilityRule::SameName);
        EXPECT_EQ(first != nullptr, c.clash);
        EXPECT_EQ(second != nullptr, c.clash);
        // Leaves the cases without a clash here, and also keeps a failed expectation above from
        // leading to a null pointer below.
        if (first == nullptr || second == nullptr) {
            continue;
        }
        EXPECT_EQ(first->other.set, two);
        EXPECT_EQ(first->other.keygroup, 2);
        // The other zone is named as its set stores it, not as a resolved path.
        EXPECT_EQ(first->other.name, c.two);
        EXPECT_EQ(second->other.set, one);
        EXPECT_EQ(second->other.keygroup, 1);
        EXPECT_EQ(second->text, c.two + " has the file name of " + c.one + ", another sample (" +
                                    one +
                                    ", keygroup 1 zone 1): gathered into one folder, the two "
                                    "would clash");
        // One clash makes two findings, one at each of its zones.
        EXPECT_EQ(run.totals.byRule[static_cast<std::size_t>(PortabilityRule::SameName)], 2u);
    }

    // Corvane's two zones of one path, and the same path in two keygroups, are one sample.
    SetBuilder builder;
    // The same path stands in keygroup 1 zones 1 and 2 and in keygroup 2 zone 1. The file exists
    // below the set's folder, so no other rule has anything to say and the findings must be empty.
    builder.AddKeygroup({"a/kick.wav", "a/kick.wav", "", ""}).AddKeygroup({"a/kick.wav"});
    ASSERT_TRUE(fixtures::WriteFile(dir.File("mono.sts"), builder.Build()));
    EXPECT_TRUE(jobs::CheckPortability({dir.File("mono.sts")}).sets[0].findings.empty());
}

// A set opened through a link to its folder: a path below the folder the link leads to is below
// the set's folder.
TEST(CheckPortability, AFolderReachedThroughALinkIsTheFolderItLeadsTo) {
    ScratchDir dir;
    const std::string inside = dir.Wave("library/kick.wav");
    const std::string outside = dir.Wave("elsewhere/snare.wav");
    std::error_code error;
    fs::create_directory_symlink(sts::PathOf(dir.File("library")), sts::PathOf(dir.File("link")),
                                 error);
    if (error) {
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    // Written in the real folder but opened through the link below. The stored paths are absolute
    // and go through "library", while the set's own path goes through "link", so comparing the
    // texts alone would put keygroup 1 outside as well.
    dir.Set("library/kit.sts", {inside, outside});
    const jobs::PortabilityRun run = jobs::CheckPortability({dir.File("link/kit.sts")});
    ASSERT_EQ(run.sets.size(), 1u);
    EXPECT_EQ(Codes(run.sets[0]), (std::vector<std::string>{"2.1 outside-folder"}));
}

TEST(CheckPortability, ReportsASetItCannotReadAndChecksTheOthers) {
    ScratchDir dir;
    const std::string wave = dir.Wave("kick.wav");
    const std::string good = dir.Set("good.sts", {"C:/kick.wav"});
    // The two sets that cannot be read come first, so the third result shows that the run goes on
    // after a failure. One is a file that exists but holds a wave, the other does not exist.
    const jobs::PortabilityRun run = jobs::CheckPortability({wave, dir.File("none.sts"), good});
    ASSERT_EQ(run.sets.size(), 3u);
    EXPECT_EQ(run.sets[0].result, jobs::SetPortability::ReadFailed);
    // Only the beginning is compared. What follows the parenthesis is the reader's own reason,
    // which this test leaves open.
    EXPECT_EQ(run.sets[0].text.rfind("The file " + wave + " is not a sample set (", 0), 0u)
        << run.sets[0].text;
    EXPECT_EQ(run.sets[1].result, jobs::SetPortability::ReadFailed);
    EXPECT_FALSE(run.sets[1].reason.empty());
    ASSERT_TRUE(run.sets[2].Done());
    EXPECT_EQ(Codes(run.sets[2]),
              (std::vector<std::string>{"1.1 outside-folder", "1.1 drive-letter"}));
    // The sets counted include the unreadable ones, but zones and findings come from the one set
    // that was read: a single zone with two findings.
    EXPECT_EQ(run.totals.sets, 3u);
    EXPECT_EQ(run.totals.unreadable, 2u);
    EXPECT_EQ(run.totals.zones, 1u);
    EXPECT_EQ(run.totals.findings, 2u);
}

}  // namespace
