// The wave-path rules: relinking, finding waves by name, naming collected samples, UTF-8 checks.
#include "jobs/SamplePaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

// Four bytes are no playable wave, but they are enough here, since these tests ask only about
// names and existence. The stream is a temporary, so the file is closed when the statement ends.
void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "RIFF";
}

// Tidies the text of the path so that it can be compared as a string. It does not make a relative
// path absolute; the callers start from the scratch folder.
std::string Abs(const fs::path& path) {
    return path.lexically_normal().string();
}

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// OLD matches only as a whole run of path components: "C:/SamplesX/c.wav" starts with the letters
// of "C:\\Samples", but the next character is X and not a separator. The part after OLD keeps its
// case and gets forward slashes, so "C:\\Samples/Drums\\b.wav" becomes "/mnt/s/Drums/b.wav".
TEST(RelinkPath, MatchesAtASeparatorAndRewritesWithSlashes) {
    // An empty optional means that the path is not under OLD and stays as stored, which differs
    // from a path relinked to some text.
    const std::optional<std::string> none;
    // ASCII case is ignored only for paths with a drive; share and slash paths must match exactly.
    // Trailing separators on OLD and NEW do not count, but a root keeps its meaning: "C:\\" does
    // not take "C:kick.wav", and "/" takes neither a share nor a relative path. An empty path, OLD
    // or NEW gives no match.
    const struct Case {
        const char* why;
        const char* stored;
        const char* from;
        const char* to;
        std::optional<std::string> relinked;
    } cases[] = {
        {"drive, backslashes", "C:\\Samples\\kick.wav", "C:\\Samples", "/mnt/s", "/mnt/s/kick.wav"},
        {"drive: other case and slashes", "c:/samples/Drums/b.wav", "C:\\Samples", "/mnt/s",
         "/mnt/s/Drums/b.wav"},
        {"drive: mixed separators", "C:\\Samples/Drums\\b.wav", "c:/SAMPLES", "/mnt/s",
         "/mnt/s/Drums/b.wav"},
        {"separator boundary", "C:/SamplesX/c.wav", "C:\\Samples", "/mnt/s", none},
        {"OLD longer than the path", "C:/Sam", "C:\\Samples", "/mnt/s", none},
        {"other drive", "D:\\Samples\\kick.wav", "C:\\Samples", "/mnt/s", none},
        {"drive: only ASCII case is ignored", "C:/\xc3\x89t\xc3\xa9/a.wav", "c:/\xc3\xa9t\xc3\xa9",
         "/n", none},
        {"trailing separators on OLD and NEW", "C:\\Samples\\kick.wav", "C:\\Samples\\\\",
         "D:\\New\\", "D:/New/kick.wav"},
        {"exact match, drive case", "C:\\Samples\\kick.wav", "c:/samples/KICK.WAV", "D:\\k.wav",
         "D:/k.wav"},
        {"no drive: case matters", "/home/u/Samples/a.wav", "/home/u/samples", "/x", none},
        {"no drive: exact", "/home/u/Samples/a.wav", "/home/u/Samples/", "/x", "/x/a.wav"},
        {"UNC", "\\\\Server\\Share\\Drums\\a.wav", "\\\\Server\\Share\\", "/mnt/share",
         "/mnt/share/Drums/a.wav"},
        {"UNC: case matters", "\\\\server\\share\\a.wav", "\\\\Server\\Share", "/mnt", none},
        {"UNC: separator boundary", "\\\\Server\\ShareX\\a.wav", "\\\\Server\\Share", "/mnt", none},
        {"drive root", "C:\\kick.wav", "C:\\", "/mnt/c", "/mnt/c/kick.wav"},
        {"bare drive", "c:\\Drums\\kick.wav", "C:", "/mnt/c", "/mnt/c/Drums/kick.wav"},
        {"drive-relative path is not under the drive", "C:kick.wav", "C:\\", "/mnt/c", none},
        {"root", "/home/a.wav", "/", "/mnt/old", "/mnt/old/home/a.wav"},
        {"root: backslashes", "\\home\\a.wav", "\\", "/mnt/old", "/mnt/old/home/a.wav"},
        {"root does not take a share", "\\\\server\\share\\a.wav", "/", "/mnt", none},
        {"root does not take a relative path", "Samples/a.wav", "/", "/mnt", none},
        {"root does not take a drive", "C:/a.wav", "/", "/mnt", none},
        {"NEW is the root", "C:\\Samples\\a.wav", "C:\\Samples", "/", "/a.wav"},
        {"NEW is a drive root", "C:\\Samples\\a.wav", "C:\\Samples", "D:\\", "D:/a.wav"},
        {"exact match onto a drive root", "C:\\Samples", "C:\\Samples", "D:\\", "D:/"},
        {"exact match onto the root", "/old/a.wav", "/old/a.wav", "\\", "/"},
        {"empty OLD", "a.wav", "", "/x", none},
        {"empty NEW", "/old/a.wav", "/old", "", none},
        {"empty path", "", "/", "/x", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(jobs::RelinkPath(c.stored, c.from, c.to), c.relinked);
    }
}

// The result is worked out on the text alone, with no file made for it. That is why ".." stays in
// "/home/u/kits/../lib/kick.wav", and why an empty path stays empty instead of turning into the
// set's folder.
TEST(ResolveStoredPath, TakesARelativePathFromTheSetsFolderAndLeavesTheOthers) {
    const struct Case {
        const char* stored;
        const char* set;
        const char* path;
    } cases[] = {
        {"waves/kick.wav", "kits/a.sts", "kits/waves/kick.wav"},
        {"..\\lib\\kick.wav", "/home/u/kits/a.sts", "/home/u/kits/../lib/kick.wav"},
        {"kick.wav", "a.sts", "kick.wav"},  // the set's folder is where the job runs
        {"/s/kick.wav", "kits/a.sts", "/s/kick.wav"},
        {"\\\\server\\share\\kick.wav", "kits/a.sts", "//server/share/kick.wav"},
        {"C:\\Samples\\kick.wav", "kits/a.sts", "C:/Samples/kick.wav"},
        {"c:kick.wav", "kits/a.sts", "c:kick.wav"},  // a drive's own folder, not the set's
        {"", "kits/a.sts", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(jobs::ResolveStoredPath(c.stored, c.set), c.path);
    }
}

// a/kick.wav, a/Drums/Snare.WAV, b/snare.wav, b/deep/er/hat.wav; outside the folders
// elsewhere/ride.wav and elsewhere/crash.wav, reached from a/ only through links.
class WaveIndexTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test can add files or change permissions
    // without touching what the others see.
    void SetUp() override {
        MakeFile(m_dir.Path() / "a" / "kick.wav");
        MakeFile(m_dir.Path() / "a" / "Drums" / "Snare.WAV");
        MakeFile(m_dir.Path() / "b" / "snare.wav");
        MakeFile(m_dir.Path() / "b" / "deep" / "er" / "hat.wav");
        MakeFile(m_dir.Path() / "elsewhere" / "ride.wav");
        MakeFile(m_dir.Path() / "elsewhere" / "crash.wav");
#ifndef _WIN32  // MinGW's std::filesystem makes no symbolic links
        // One link leads to a folder and the other to a file, because the search could go wrong on
        // either: by walking into the first or by listing the second.
        fs::create_directory_symlink(m_dir.Path() / "elsewhere", m_dir.Path() / "a" / "linked");
        fs::create_symlink(m_dir.Path() / "elsewhere" / "crash.wav",
                           m_dir.Path() / "a" / "crash.wav");
#endif
    }
    // The expected paths are normalised in the same way as the folders given to the index, so
    // plain string comparison works.
    std::string In(const std::string& relative) const {
        return Abs(m_dir.Path() / relative);
    }

    TempDir m_dir;
};

TEST_F(WaveIndexTest, FindsNoneOneOrSeveralIgnoringCaseAndFollowingNoLink) {
    MakeFile(m_dir.Path() / "b" / fs::path(u8"\uff30iano.wav"));  // a full-width "P"
    // The folder "a" is given twice, the second time with a trailing slash. It must neither count
    // as a problem nor list kick.wav twice.
    const jobs::WaveIndex index({In("a"), In("b"), In("a") + "/"});
    EXPECT_TRUE(index.Problems().empty());

    using Paths = std::vector<std::string>;
    // Only the last component of the stored path is looked up. The old folder does not have to
    // exist or resemble the new one.
    EXPECT_EQ(index.Candidates("C:\\Old\\kick.wav"), Paths{In("a/kick.wav")});
    EXPECT_EQ(index.Candidates("hat.wav"), Paths{In("b/deep/er/hat.wav")});
    // Both spellings match, and the order is part of the expectation: the file under "a" comes
    // before the one under "b".
    EXPECT_EQ(index.Candidates("c:/x/SNARE.wav"),
              (Paths{In("a/Drums/Snare.WAV"), In("b/snare.wav")}));
    EXPECT_TRUE(index.Candidates("C:/Old/missing.wav").empty());
    // A path that ends with a separator names no file, so it must not fall back to the component
    // before it.
    EXPECT_TRUE(index.Candidates("C:/Old/kick.wav/").empty());
    EXPECT_TRUE(index.Candidates("ride.wav").empty()) << "entered a linked folder";
    EXPECT_TRUE(index.Candidates("crash.wav").empty()) << "took a link to a file";
    EXPECT_TRUE(index.Candidates("Piano.wav").empty()) << "took a look-alike for the name";
}

TEST_F(WaveIndexTest, ReportsFoldersItCannotSearchAndSearchesTheRest) {
    const std::string missing = In("nowhere");
    const std::string file = In("a/kick.wav");
    const jobs::WaveIndex index({missing, file, In("b")});

    // Stops here if the count is wrong, since the lines below index into the list. The problems
    // stand in the order in which the folders were given.
    ASSERT_EQ(index.Problems().size(), 2u);
    EXPECT_EQ(index.Problems()[0].kind, jobs::FolderProblem::Kind::Missing);
    EXPECT_EQ(index.Problems()[0].folder, missing);
    EXPECT_FALSE(index.Problems()[0].reason.empty());
    EXPECT_EQ(index.Problems()[1].kind, jobs::FolderProblem::Kind::NotAFolder);
    EXPECT_EQ(index.Problems()[1].folder, file);
    EXPECT_EQ(index.Candidates("snare.wav"), std::vector<std::string>{In("b/snare.wav")});
}

TEST_F(WaveIndexTest, ANamedLinkAndARelativeFolderAreSearchedUnderTheirOwnNames) {
#ifdef _WIN32
    GTEST_SKIP() << "MinGW's std::filesystem makes no symbolic links";
#endif
    // A link the caller names as a folder to search is followed, unlike a link met during the
    // search. What is found is listed under the link's name and not under the folder it leads to.
    fs::create_directory_symlink(m_dir.Path() / "b", m_dir.Path() / "b-link");
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back as soon as the index
    // is built. The lookups after that must still give full paths, which shows that the relative
    // folders were resolved while building.
    fs::current_path(m_dir.Path());
    const jobs::WaveIndex index({"b-link", "./a/"});
    fs::current_path(before);

    EXPECT_TRUE(index.Problems().empty());
    EXPECT_EQ(index.Candidates("hat.wav"), std::vector<std::string>{In("b-link/deep/er/hat.wav")});
    EXPECT_EQ(index.Candidates("kick.wav"), std::vector<std::string>{In("a/kick.wav")});
}

TEST_F(WaveIndexTest, SkipsAFolderItCannotListAndSaysWhich) {
    const fs::path deep = m_dir.Path() / "b" / "deep";
    fs::permissions(deep, fs::perms::none);
    std::error_code listError;
    // Permissions do not stop root from listing the folder, and then there would be no problem to
    // report. The probe finds that out first, and the error code keeps the expected failure from
    // throwing.
    fs::directory_iterator probe(deep, listError);
    if (!listError) {
        fs::permissions(deep, fs::perms::owner_all);
        GTEST_SKIP() << "this user can list a folder without permissions (root)";
    }
    const jobs::WaveIndex index({In("b")});
    // Given back before the first ASSERT, which could leave the test early and keep the folder
    // locked when the scratch folder is cleared away.
    fs::permissions(deep, fs::perms::owner_all);

    ASSERT_EQ(index.Problems().size(), 1u);
    EXPECT_EQ(index.Problems()[0].kind, jobs::FolderProblem::Kind::Unreadable);
    // The problem names the subfolder that could not be listed, not the folder the caller gave,
    // and the rest of that folder is still searched.
    EXPECT_EQ(index.Problems()[0].folder, In("b/deep"));
    EXPECT_EQ(index.Candidates("snare.wav"), std::vector<std::string>{In("b/snare.wav")});
}

// A free name comes back unchanged, even if a numbered form of it is taken. Otherwise the count
// starts at 1 and stops at the first gap: with kick.wav, kick-1.wav and kick-2.wav taken, the
// answer is kick-3.wav. A dot at the very start or end begins no extension, so ".wav" becomes
// ".wav-1" and "kick." becomes "kick.-1".
TEST(FreeSampleName, AddsTheFirstFreeNumberBeforeTheLastExtension) {
    const struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* free;
    } cases[] = {
        {"kick.wav", {"other.wav", "kick-1.wav"}, "kick.wav"},
        {"kick.wav", {"kick.wav"}, "kick-1.wav"},
        {"kick.wav", {"kick.wav", "kick-1.wav", "kick-2.wav"}, "kick-3.wav"},
        {"loop.take.wav", {"loop.take.wav"}, "loop.take-1.wav"},
        {".wav", {".wav"}, ".wav-1"},
        {"kick", {"kick"}, "kick-1"},
        {"kick.", {"kick."}, "kick.-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller decides what counts as taken. Here it is an exact match in the case's own
        // list.
        const auto taken = [&c](const std::string& name) { return c.taken.count(name) > 0; };
        EXPECT_EQ(jobs::FreeSampleName(c.name, taken), c.free);
    }
}

// Separators at the end of the prefix are dropped before joining, but the two that open a share
// stay. An empty prefix must give a relative path, without a leading slash that would make it
// start at the root.
TEST(CollectedZonePath, JoinsPrefixAndSamplesWithSingleSlashes) {
    const struct Case {
        const char* prefix;
        const char* path;
    } cases[] = {
        {"/home/u/out", "/home/u/out/samples/kick.wav"},
        {"D:\\Portable\\", "D:/Portable/samples/kick.wav"},
        {"\\\\srv\\share", "//srv/share/samples/kick.wav"},
        {"C:\\", "C:/samples/kick.wav"},
        {"/", "/samples/kick.wav"},
        {"", "samples/kick.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(jobs::CollectedZonePath(c.prefix, "kick.wav"), c.path);
    }
}

TEST(IsUtf8, AcceptsOnlyWellFormedSequences) {
    using namespace std::string_literals;
    // The bad cases sit right at the limits. C0 AF would decode to 0x2F, a slash, which fits in
    // one byte; E0 9F BF gives 0x7FF, which fits in two. ED 9F BF is U+D7FF and valid, while ED A0
    // 80 would be U+D800, the first surrogate. F4 90 80 80 would be 0x110000, one past the last
    // code point.
    const struct Case {
        const char* why;
        // A std::string and not a char pointer, because one case holds a NUL in the middle, where
        // a pointer's text would end.
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII with a NUL", "C:/a\0b.wav"s, true},
        {"two bytes", "\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x98\x80", true},
        {"last code point", "\xf4\x8f\xbf\xbf", true},
        {"just below the surrogates", "\xed\x9f\xbf", true},
        {"just above the surrogates", "\xee\x80\x80", true},
        {"Latin-1", "caf\xe9", false},
        {"lone continuation", "\x80", false},
        {"overlong two bytes", "\xc0\xaf", false},
        {"overlong two bytes, C1", "\xc1\xbf", false},
        {"overlong three bytes", "\xe0\x9f\xbf", false},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", false},
        {"first surrogate", "\xed\xa0\x80", false},
        {"last surrogate", "\xed\xbf\xbf", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"FF", "\xff", false},
        {"cut short at the end", "ok\xe2\x82", false},
        {"continuation missing", "\xc3\x41", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(jobs::IsUtf8(c.bytes), c.valid);
    }
}

TEST(HexBytes, WritesTwoLowerCaseDigitsPerByte) {
    using namespace std::string_literals;
    // Five bytes give ten digits. The NUL must appear as "00" and not end the text, and the bytes
    // above 0x7F must not be widened as negative chars, which would turn e9 into ffffffe9.
    EXPECT_EQ(jobs::HexBytes("C:\xe9\0\xff"s), "433ae900ff");
    EXPECT_EQ(jobs::HexBytes(""), "");
}

TEST(NamesExistingFile, AsksOnlyTheStatusOfWhatThePathNames) {
    TempDir dir;
    const std::string wave = Abs(dir.Path() / "kick.wav");
    MakeFile(wave);
#ifndef _WIN32  // Windows has no FIFO in a folder, and MinGW's std::filesystem no symbolic links
    const std::string fifo = Abs(dir.Path() / "pipe.wav");
    // Opening a FIFO for reading waits until something writes to it, so an implementation that
    // opened the file would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(jobs::NamesExistingFile(fifo)) << "a FIFO exists; it must not be opened";
    fs::create_symlink(wave, dir.Path() / "link.wav");
    fs::create_symlink(dir.Path() / "gone.wav", dir.Path() / "dangling.wav");
    EXPECT_TRUE(jobs::NamesExistingFile(Abs(dir.Path() / "link.wav")));
    // The link itself exists, but the question is about what it leads to, and that is missing.
    EXPECT_FALSE(jobs::NamesExistingFile(Abs(dir.Path() / "dangling.wav")));
#endif

    EXPECT_TRUE(jobs::NamesExistingFile(wave));
    EXPECT_TRUE(jobs::NamesExistingFile(Backslashed(wave)));
    EXPECT_FALSE(jobs::NamesExistingFile(Abs(dir.Path() / "gone.wav")));
    EXPECT_FALSE(jobs::NamesExistingFile(Abs(dir.Path())));
    // A system call that takes a C string would stop at the NUL and see only the first part, which
    // does exist. The string is built with a count because the literal "\0" would append nothing.
    EXPECT_FALSE(jobs::NamesExistingFile(wave + std::string(1, '\0') + "x.wav"));
    EXPECT_FALSE(jobs::NamesExistingFile(""));
}

}  // namespace
