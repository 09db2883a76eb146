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

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sts {
class MemoryStream;
}

namespace store {

// How long a job waits for a set that another job holds before it gives up, in milliseconds.
inline constexpr int kDefaultLockWaitMs = 5000;

// The end of a step on a set: done, or why not.
struct FileStatus {
    bool ok = true;
    bool inUse = false;        // another job holds the set
    bool intact = true;        // on a failure: the set still holds exactly its former bytes
    bool writeFailed = false;  // the failure came while writing, after the file was opened
    bool exists = false;       // nothing was made: a file (or link) already had the name
    std::string reason;        // the system's reason ("No space left on device"); empty when ok

    static FileStatus Failed(std::string reason, bool intact = true);
};

// What a batch must still flush to the disk before it reports success: one flush for every file
// system the batch committed to.
class DiskFlush {
public:
    DiskFlush();
    ~DiskFlush();
    DiskFlush(const DiskFlush&) = delete;
    DiskFlush& operator=(const DiskFlush&) = delete;

    // Notes that something was committed in this folder (on the file system `device`, when the
    // caller knows it).
    void Note(const std::string& folder);
    void Note(unsigned long long device, const std::string& folder);
    // Whether a temporary file left by a killed job may stand beside the file at path; each
    // folder is looked at once per batch.
    bool MayHoldLeftover(const std::string& path);
    // Whether anything stood at path when the batch first looked at its folder (true when the
    // folder could not be listed). A file made since by another program is found when the job
    // tries to make one there.
    bool MayExist(const std::string& path);
    // Flushes every file system noted since the last call; false, with the reason, on a failure.
    FileStatus Flush();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// One set, locked and read into memory for one job.
class WorkingCopy {
public:
    WorkingCopy();
    ~WorkingCopy();  // releases the lock; nothing is written that was not committed
    WorkingCopy(WorkingCopy&&) noexcept;
    WorkingCopy& operator=(WorkingCopy&&) noexcept;

    // Opens the set at path for a job that may change it: follows links to the file they name,
    // refuses anything but a regular file without waiting on it, takes the lock (waiting up to
    // waitMs for another job to finish), removes what a killed job left beside the set, and reads
    // the whole file. `status` says why it failed. A batch that passes itself has the folder
    // looked at once for what killed jobs left, instead of asking at every set.
    // A rehearsal (a dry run) opens and locks the set just the same, so that it stops where the
    // change would, but removes nothing.
    static WorkingCopy Open(const std::string& path, FileStatus& status,
                            int waitMs = kDefaultLockWaitMs, DiskFlush* batch = nullptr,
                            bool rehearsal = false);

    bool IsOpen() const;
    // The file that is changed: the path given, with links followed.
    const std::string& Target() const;
    const std::vector<unsigned char>& Original() const;
    // How many names (hard links) the set has.
    unsigned long long Links() const;

    // A stream over the working copy for the routines to run on; null when none could be made.
    std::FILE* Stream();
    // The working copy's bytes as the routines have left them (the original when no stream was
    // made); false when the stream failed.
    bool Bytes(std::vector<unsigned char>& bytes);

    // Makes the working copy the set's content in one step: nothing when it is unchanged, one
    // positioned write when its length stays and the changed bytes lie in one page, otherwise a
    // whole new file beside the set (with its mode and owner) renamed over it. Signals that can
    // wait are held off for the step.
    FileStatus Commit(DiskFlush& flush);
    // What Commit would refuse before it writes anything (a working copy that failed, a whole
    // replacement of a set with several names); writes nothing.
    FileStatus Rehearse();

    struct State;

private:
    friend FileStatus CreateSet(const std::string&, const std::vector<unsigned char>&, DiskFlush&,
                                bool&, int, bool);
    std::unique_ptr<State> m_state;
};

// Makes (or replaces) the set at path with exactly these bytes, whole or not at all: the bytes
// are written to a file beside it, which is renamed into place. A set there already is locked
// first and keeps its mode and owner; `replaced` tells whether there was one.
// `probablyNew` (nothing was at path a moment ago) lets it try the short way first.
FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     DiskFlush& flush, bool& replaced, int waitMs = kDefaultLockWaitMs,
                     bool probablyNew = false);

// What CreateSet would meet at path, writing nothing: a set there is opened and locked as for
// replacing it (in use, no regular file, several names are refused); `replaced` tells whether
// there is one.
FileStatus RehearseCreateSet(const std::string& path, bool& replaced,
                             int waitMs = kDefaultLockWaitMs);

// Makes a file at path with exactly these bytes, whole or not at all, only where nothing has the
// name: a file or link there, even one that appeared a moment ago, is never replaced, and the
// answer says `exists`. On POSIX systems the file gets the permission bits `mode` as far as the
// umask allows.
FileStatus CreateNewFile(const std::string& path, const std::vector<unsigned char>& bytes,
                         DiskFlush& flush, unsigned mode = 0666);

// What tells one version of a file from another: which file it is, its length and when it was
// last changed. Equal stamps mean the same bytes, as far as the system can tell.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Reads a whole regular file without locking it (for the reports and the template); refuses
// anything else without waiting on it. `stamp`, when given, is the stamp of what was read.
FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes,
                           FileStamp* stamp = nullptr);

// The stamp of the regular file at path (links followed); false when there is none.
bool StampOf(const std::string& path, FileStamp& stamp);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);
// The index of the first of `others` that names the same existing file as path, -1 when none
// does, or kNothingThere (at once, with one look) when no file is at path.
inline constexpr int kNothingThere = -2;
int SameFileAs(const std::string& path, const std::vector<std::string>& others);

// True when anything (a file, a folder, a link) is seen to have `name` in folder. A name that
// cannot be looked at counts as free: making a file there then fails with the system's reason,
// and never takes the name from a file (CreateNewFile, CopyFileInto).
bool NameTakenIn(const std::string& folder, const std::string& name);

// Copies the regular file at source, which must still be the one `expected` stamps, into folder
// under the first name pickName offers (it is given a test of whether a name is taken there); a
// name taken by any file is never replaced, and one taken meanwhile makes it ask again. The copy
// appears under its name whole or not at all, with the source's permission bits as far as the
// umask allows (as cp makes it); `name` is the name it got.
FileStatus CopyFileInto(
    const std::string& source, const FileStamp& expected, const std::string& folder,
    const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
    std::string& name);

// The name of the file a job writes beside a set before renaming it into place.
std::string TemporaryPathFor(const std::string& target);

}  // namespace store
