// How a batch commits: every new file first, one flush, then every name, and one flush more.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "store/FileStatus.h"

namespace store {

// A batch's commit. Each set's change is first staged: a whole new file is written beside the set
// (or, for a new set or a copy, where it is to appear) and kept open without taking the name; a
// change in place is kept in memory. Once a chunk of sets is staged (or the batch ends), one flush
// takes the new files' bytes to the disk, then each set in turn gets its change (the new file
// takes the set's name, a change in place is written) and one more flush takes the names and the
// changes there. So a kill or a power cut leaves each set old or new, never empty, and a batch
// that says it is done is on the disk. A set stays locked until its change is made.
class BatchCommit {
public:
    // How a set's commit ended, once its change was made or given up: `reached` is false for a
    // set staged after one that failed, when the batch stops at its first failure (its change was
    // not made and it was never taken).
    using Done = std::function<void(const FileStatus& status, bool reached)>;

    explicit BatchCommit(bool stopAtFirstFailure = false);
    ~BatchCommit();  // what is still staged is given up: nothing takes a name
    BatchCommit(const BatchCommit&) = delete;
    BatchCommit& operator=(const BatchCommit&) = delete;

    // Starts the set in hand: what is staged from now on is its change, told to `done`.
    void BeginSet(Done done);
    // Who hears how the set in hand's commit ends, when it was not known at BeginSet.
    void Tell(Done done);
    // The set in hand is staged whole: it is committed with its chunk.
    void EndSet();
    // The set in hand is not to change: what was staged for it is given up.
    void DropSet();

    // Commits every set staged so far. The answer is the second flush's: false, with the reason,
    // when the changes made may not be on the disk (or when a change staged outside BeginSet, which
    // nobody hears of otherwise, failed).
    FileStatus Complete();
    // Whether a set's commit failed in a batch that stops at its first failure.
    bool Stopped() const;
    // Whether any set is staged and not yet committed.
    bool Pending() const;

    // Notes that something was written in this folder (on the file system `device`, when the
    // caller knows it), for the flushes.
    void Note(const std::string& folder);
    void Note(unsigned long long device, const std::string& folder);
    // Removes what killed jobs of this user left in the folder; each folder is looked at once.
    void RemoveLeftovers(const std::string& folder);
    // Whether anything stood at path when the batch first looked at its folder (true when the
    // folder could not be listed), or is staged to appear there. A file made since by another
    // program is found when the job tries to make one there.
    bool MayExist(const std::string& path);

    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

}  // namespace store
