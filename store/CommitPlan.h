// Internal to the commit path: how a working copy's bytes reach the set, and the names and times
// every commit keeps to.
#pragma once

#include <cstddef>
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
// The name a whole new file has beside the set before it takes the set's place.
inline constexpr char kTemporarySuffix[] = ".stskit-tmp";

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
