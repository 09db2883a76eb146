// The files that may be a missing wave, found by its name, ranked by the evidence that each is
// that wave: its name's case, its size and its format, and how near its folder is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/WaveHeader.h"

namespace jobs {

// How a candidate's file name compares with the stored path's last component.
enum class NameMatch {
    Exact,      // byte for byte
    OtherCase,  // the same but for the case of ASCII letters
    Other,      // another name
};

// How something known of a candidate compares with what is expected of the missing wave.
enum class FactMatch {
    Unknown,  // not expected, or not known of the candidate
    Same,
    Differs,
};

// One candidate and the evidence for it, for a window to show.
struct RankedCandidate {
    std::string path;  // as given
    NameMatch name = NameMatch::Other;
    FactMatch size = FactMatch::Unknown;
    FactMatch format = FactMatch::Unknown;  // channels, sample rate, bits and frames all alike
    // The folders ending the candidate's path that also end the stored path's, counted from the
    // file's own folder up and compared without regard to ASCII case: 2 for `/lib/Kit/Drums/a.wav`
    // against `C:\Kit\Drums\a.wav`.
    std::size_t sharedFolders = 0;
    WaveFacts facts;            // the file's size and format, as far as they could be read
    std::string formatProblem;  // why the format could not be read (ReadWaveFacts), or empty
};

// The candidates for storedPath, best first: the file name exactly as stored before one in
// another case; among those alike, the one whose size and format both are as expected before one
// with either (the format counts before the size), and then the one whose folder is nearest (most
// sharedFolders); last, the path's order. Each candidate's size and format are read from its
// header, never its audio (ReadWaveFacts). Candidates that are one file (reached through two
// folders searched, or two names of it) count once, in the best place. What `expected` does not
// know gives no evidence either way.
std::vector<RankedCandidate> RankCandidates(std::string_view storedPath,
                                            const std::vector<std::string>& candidates,
                                            const WaveFacts& expected = {});

// True when the first of the ranked candidates is better than every other by its name, its size
// and its format (the folder does not count): the one candidate a relink may take without asking.
// False for none, and when another has evidence as good in every way, or better in one.
bool HasUniqueBest(const std::vector<RankedCandidate>& ranked);

}  // namespace jobs
