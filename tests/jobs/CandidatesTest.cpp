// The files found for a missing wave, ranked by their name's case, their size and format, and
// their folder; and when the best of them may be taken without asking.
#include "jobs/Candidates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "support/Bytes.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using jobs::FactMatch;
using jobs::NameMatch;

// The wave the set named, as it was: 16-bit mono, two frames, 48 bytes.
Bytes Original() {
    // The 48 bytes are 44 of header and the 4 of audio given here, so two more letters make a file
    // of 50 bytes with three frames.
    return ststest::MakeWave("abcd");
}

// The same audio with a chunk of notes before it: its format, but not its size.
Bytes WithNotes() {
    Bytes wave = Original();
    // A chunk is a four-letter name, a little-endian length and that many bytes, here 4, which
    // makes 12 bytes in all. It goes in at offset 12, behind the RIFF/WAVE header and before the
    // fmt chunk, so a reader has to step over it to find the format. The file grows to 60 bytes.
    const Bytes notes = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'n', 'o', 't', 'e'};
    wave.insert(wave.begin() + 12, notes.begin(), notes.end());
    return wave;
}

// Its size, but not its format: the same bytes read as stereo, one frame.
Bytes AsStereo() {
    Bytes wave = Original();
    wave[22] = 2;  // the fmt chunk's channels
    wave[32] = 4;  // and its bytes a frame
    return wave;
}

// Puts one candidate on one line. The path is shown relative to root and with forward slashes, so
// the expected lines do not depend on where the temporary folder is. The path comes first and the
// names used here hold no space, which lets a test cut it out at the first one.
std::string Shown(const jobs::RankedCandidate& candidate, const fs::path& root) {
    const auto fact = [](FactMatch match) {
        // The question mark stands for a fact that could not be compared, such as the format of a
        // file that is not a wave.
        return match == FactMatch::Same ? "same" : match == FactMatch::Differs ? "differs" : "?";
    };
    return fs::relative(candidate.path, root).generic_string() + " " +
           (candidate.name == NameMatch::Exact       ? "exact"
            : candidate.name == NameMatch::OtherCase ? "case"
                                                     : "other") +
           " size " + fact(candidate.size) + " format " + fact(candidate.format) + " folders " +
           std::to_string(candidate.sharedFolders);
}

class RankCandidatesTest : public testing::Test {
protected:
    void SetUp() override {
        Put("Kit/Drums/Kick.wav", Original());
        Put("Old/Kick.wav", Original());  // another file with the same bytes
        Put("Drums/Kick.wav", ststest::MakeWave("abcdef"));
        Put("Kit/Drums/KICK.wav", Original());
        Put("notes/Kick.wav", ststest::ToBytes("not a wave\n"));
        Put("Kit/Drums/Snare.wav", Original());
        Put("notes/x/Kick.wav", WithNotes());
        Put("stereo/Kick.wav", AsStereo());
        fs::create_directories(m_dir.Path() / "Copy");
        // Makes a second name for the same file, unlike Old/Kick.wav, which is a separate file
        // with equal bytes. The ranking must count the first pair once and the second pair as two.
        // The link needs its target and its folder to exist already.
        fs::create_hard_link(At("Kit/Drums/Kick.wav"), At("Copy/Kick.wav"));
    }
    void Put(const std::string& name, const Bytes& bytes) {
        fs::create_directories(fs::path(At(name)).parent_path());
        ASSERT_TRUE(fixtures::WriteFile(At(name), bytes));
    }
    std::string At(const std::string& name) const { return m_dir.File(name); }
    std::vector<std::string> Ranked(const std::vector<std::string>& names,
                                    const jobs::WaveFacts& expected, bool* unique = nullptr) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            paths.push_back(At(name));
        }
        const std::vector<jobs::RankedCandidate> ranked =
            jobs::RankCandidates(kStored, paths, expected);
        if (unique != nullptr) {
            *unique = jobs::HasUniqueBest(ranked);
        }
        std::vector<std::string> shown;
        for (const jobs::RankedCandidate& candidate : ranked) {
            shown.push_back(Shown(candidate, m_dir.Path()));
        }
        return shown;
    }

    // Shared folders are counted from the file name upwards: Kit/Drums gives 2, Drums alone gives
    // 1 and Old gives 0.
    static constexpr const char* kStored = "C:\\Samples\\Kit\\Drums\\Kick.wav";
    // What is known of the missing wave: 48 bytes and two frames, as Original makes it.
    const jobs::WaveFacts m_original{48, jobs::WaveFormat{1, 44100, 16, 2}};
    fixtures::TempDir m_dir;
};

// Seven paths go in and six come out, since Copy/Kick.wav is the same file as Kit/Drums/Kick.wav.
// The name outweighs the facts: KICK.wav matches in size, format and both folders, yet stands
// below the text file whose name is exact. Snare.wav comes last for the same reason.
TEST_F(RankCandidatesTest, PutsTheNameFirstThenTheFactsThenTheNearestFolder) {
    // Starts as the opposite of what is expected, so the check below cannot pass on a value that
    // was not set.
    bool unique = true;
    EXPECT_EQ(Ranked({"notes/Kick.wav", "Kit/Drums/Snare.wav", "Kit/Drums/KICK.wav",
                      "Drums/Kick.wav", "Old/Kick.wav", "Copy/Kick.wav", "Kit/Drums/Kick.wav"},
                     m_original, &unique),
              (std::vector<std::string>{
                  "Kit/Drums/Kick.wav exact size same format same folders 2",
                  "Old/Kick.wav exact size same format same folders 0",
                  "Drums/Kick.wav exact size differs format differs folders 1",
                  "notes/Kick.wav exact size differs format ? folders 0",
                  "Kit/Drums/KICK.wav case size same format same folders 2",
                  "Kit/Drums/Snare.wav other size same format same folders 2",
              }));
    // Old/Kick.wav is as good but for its folder: no guess between them.
    EXPECT_FALSE(unique);

    const std::vector<jobs::RankedCandidate> ranked =
        jobs::RankCandidates(kStored, {At("notes/Kick.wav"), At("Drums/Kick.wav")}, m_original);
    ASSERT_EQ(ranked.size(), 2u);
    // Six bytes of audio make 50 bytes and three frames.
    EXPECT_EQ(ranked[0].facts, (jobs::WaveFacts{50, jobs::WaveFormat{1, 44100, 16, 3}}));
    EXPECT_EQ(ranked[0].formatProblem, "");
    // The size, 11 bytes, is known even where the format cannot be read, and the reason is kept
    // beside it.
    EXPECT_EQ(ranked[1].facts, (jobs::WaveFacts{11, std::nullopt}));
    EXPECT_EQ(ranked[1].formatProblem, "it does not begin with a RIFF/WAVE header");
}

// The folder settles the order but is not enough to take a file without asking. Old and Drums with
// nothing expected are ranked by folder, yet neither is a sure choice. The stereo file has the
// right size and the file with notes the right format, so neither is better on both counts.
TEST_F(RankCandidatesTest, TakesTheBestOnlyWhenNoOtherIsAsGood) {
    const jobs::WaveFacts unknown;
    const jobs::WaveFacts sizeOnly{48, std::nullopt};
    const struct Case {
        const char* why;
        std::vector<std::string> names;
        // A reference, so the facts have to outlive the table; they are locals declared before it
        // and a member of the fixture.
        const jobs::WaveFacts& expected;
        bool unique;
        std::string first;  // the best, by its path
    } cases[] = {
        {"one candidate", {"Drums/Kick.wav"}, unknown, true, "Drums/Kick.wav"},
        {"alike but for the folder",
         {"Old/Kick.wav", "Kit/Drums/Kick.wav"},
         m_original,
         false,
         "Kit/Drums/Kick.wav"},
        {"the size and format as expected",
         {"Drums/Kick.wav", "Old/Kick.wav"},
         m_original,
         true,
         "Old/Kick.wav"},
        {"the size alone expected",
         {"Drums/Kick.wav", "Old/Kick.wav"},
         sizeOnly,
         true,
         "Old/Kick.wav"},
        {"nothing expected: the name's case decides",
         {"Kit/Drums/KICK.wav", "Old/Kick.wav"},
         unknown,
         true,
         "Old/Kick.wav"},
        {"nothing expected, names alike",
         {"Old/Kick.wav", "Drums/Kick.wav"},
         unknown,
         false,
         "Drums/Kick.wav"},
        {"the format for one, the size for the other",
         {"stereo/Kick.wav", "notes/x/Kick.wav"},
         m_original,
         false,
         "notes/x/Kick.wav"},
        {"two names of one file count once",
         {"Copy/Kick.wav", "Kit/Drums/Kick.wav"},
         m_original,
         true,
         "Kit/Drums/Kick.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool unique = !c.unique;
        const std::vector<std::string> ranked = Ranked(c.names, c.expected, &unique);
        EXPECT_EQ(unique, c.unique);
        ASSERT_FALSE(ranked.empty());
        EXPECT_EQ(ranked.front().substr(0, ranked.front().find(' ')), c.first);
    }
    // With no candidates there is no best one to take.
    EXPECT_FALSE(jobs::HasUniqueBest({}));
}

}  // namespace
