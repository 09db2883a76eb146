// The one way a job reads and writes a user's set: locked, read whole into a working copy in
// memory, and committed in one step that leaves either the old bytes or the new ones.
//
// The promises, whatever stops the job (a kill at any point, a full disk, a signal):
// - old or new: a set holds its former bytes or its new bytes, never a mix; a new set appears
//   under its name whole or not at all;
// - one job per set: an exclusive lock is held on each set while it is read and written;
// - identity: a set reached through a link is changed at its target and the link stays; mode,
//   owner and group stay; a set with several hard links is never split (refused instead);
// - only regular files are opened: a FIFO, device, socket or folder is refused at once;
// - every failure says what failed and the system's reason.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/BatchCommit.h"
#include "store/FileStatus.h"

namespace store {

namespace detail {
struct CommitPlan;
}

// How WorkingCopy::Open opens a set.
struct OpenOptions {
    // How long to wait for a set that another job holds, in milliseconds.
    int waitMs = kDefaultLockWaitMs;
    // The batch the set is opened for: what killed jobs left is looked for once in each folder,
    // and a set the batch itself still holds (given twice) is committed before it is opened again.
    BatchCommit* batch = nullptr;
    // A dry run: the set is opened and locked just the same, so that the job stops where the
    // change would, but nothing is removed.
    bool rehearsal = false;
    // Whether the set's bytes as they were are kept in memory beside the working copy for as long
    // as it lives (a dry run's or a listing's comparison needs them). Otherwise a set larger than
    // kKeptOriginalBytes is held once: the working copy takes its bytes, and what they were is
    // read again from the locked set where a commit has to tell what changed.
    bool keepOriginal = true;
};

// The size up to which a working copy always keeps the set's bytes as they were beside it: a
// copy that costs little, and spares reading the set again to tell what changed.
inline constexpr std::size_t kKeptOriginalBytes = std::size_t{1} << 20;

// One set, locked and read into memory for one job.
class WorkingCopy {
public:
    WorkingCopy();
    ~WorkingCopy();  // releases the lock; nothing is written that was not committed
    WorkingCopy(WorkingCopy&&) noexcept;
    WorkingCopy& operator=(WorkingCopy&&) noexcept;

    // Opens the set at path for a job that may change it: follows links to the file they name,
    // refuses anything but a regular file without waiting on it, takes the lock (waiting up to
    // options.waitMs for another job to finish), refuses a file marked read-only or larger than
    // any set, removes what a killed job of this user left beside the set (unless it is a
    // rehearsal), and reads the whole file. `status` says why it failed.
    static WorkingCopy Open(const std::string& path, FileStatus& status,
                            const OpenOptions& options = {});

    bool IsOpen() const;
    // The file that is changed: the path given, with links followed.
    const std::string& Target() const;
    // The set's bytes as they were opened; empty once Stream() has taken them (a set held once,
    // see OpenOptions::keepOriginal).
    const std::vector<unsigned char>& Original() const;
    // How many names (hard links) the set has.
    unsigned long long Links() const;

    // A stream over the working copy for the routines to run on; null when none could be made.
    std::FILE* Stream();
    // The working copy's bytes as the routines have left them (the original when no stream was
    // made); false when the stream failed.
    bool Bytes(std::vector<unsigned char>& bytes);
    // Whether the routines have left the working copy's bytes other than the set's, told where
    // the bytes lie when they can be (no copy of a large set made to compare it); nothing when
    // the stream failed.
    std::optional<bool> Changed();

    // Stages the working copy as the set's content, to be made in one step when the batch
    // commits (BatchCommit): nothing when it is unchanged, one positioned write when its length
    // stays and the changed bytes lie in one page, otherwise a whole new file written now beside
    // the set (with everything the set keeps: mode, owner, extended attributes, flags) and moved
    // over it then. The batch holds the set's lock from now on; the copy is spent.
    FileStatus Commit(BatchCommit& batch);
    // What Commit would refuse before it writes anything (a working copy that failed, a whole
    // replacement of a set with several names); writes nothing.
    FileStatus Rehearse();
    // What replacing the set by a whole new file would refuse, writing nothing: several names, a
    // folder that lets no file be made, an owner, group or mode the new file could not be given.
    FileStatus RehearseReplace();
    // For a rehearsal: takes these bytes as the set's, as an earlier step of the same dry run
    // would have left them, so that the steps after it see what the change would find.
    void Assume(std::vector<unsigned char> bytes);

    struct State;

private:
    friend FileStatus CreateSet(
        const std::string&, const std::vector<unsigned char>&, BatchCommit&, bool&, int, bool,
        const std::function<std::string(const std::vector<unsigned char>&)>&);
    // Stages replacing the set whole with bytes, through a new file beside it; refused for a set
    // with several names.
    FileStatus Replace(const std::vector<unsigned char>& bytes, BatchCommit& batch);
    const std::vector<unsigned char>* Current(std::vector<unsigned char>& taken);
    FileStatus Plan(const std::vector<unsigned char>& bytes, detail::CommitPlan& plan);
    std::unique_ptr<State> m_state;
};

}  // namespace store
