// Internal to the commit path: how a working copy's bytes reach the set, and the names and times
// every commit keeps to.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store::detail {

// A change whose bytes lie in one page of this size is written in place by one write, which a
// kill cannot tear.
inline constexpr long kPageSize = 4096;
// How often a job looks again at a set another job holds.
inline constexpr int kLockPollMs = 20;
// How long a commit tries to move its new file over a set that some program has open (Windows,
// where an open file cannot be replaced).
inline constexpr int kMoveWaitMs = 2000;
// How the names of the files a job writes in a folder before they take their names begin
// (BesideName), and how those of earlier versions began or ended.
inline constexpr char kTemporaryPrefix[] = ".stskit-";
inline constexpr std::size_t kTemporaryLetters = 10;  // letters and digits after the prefix
inline constexpr char kOldTemporarySuffix[] = ".stskit-tmp";

// A fresh temporary name: the prefix and ten letters or digits, drawn from a generator the
// system's own source of randomness seeds, since a name another user could foresee would let
// them put a file there first.
std::string RandomTemporaryName();
// Whether a name in a folder is one a job gives a file before it takes its name (the prefix and
// ten letters or digits, or a name of an earlier version's): what a killed job may have left.
bool IsTemporaryName(const std::string& name);

// How a working copy's bytes reach the set.
struct CommitPlan {
    enum Kind {
        Nothing,  // the bytes are the set's own
        InPlace,  // one write of `count` bytes at `first`
        Whole,    // a whole new file, renamed over the set
    };
    Kind kind = Nothing;
    std::size_t first = 0;
    std::size_t count = 0;
};

CommitPlan PlanCommit(const std::vector<unsigned char>& original,
                      const std::vector<unsigned char>& bytes);

}  // namespace store::detail
