// What a step on a set answers, what tells one version of a file from another, and how long a job
// waits for a set that another job holds.
#pragma once

#include <string>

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

// What tells one version of a file from another: which file it is, its length and when it was
// last changed. Equal stamps mean the same bytes, as far as the system can tell.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// An entry of a folder as a listing tells it: its name, and what it is (a link is a link, never
// what it names).
struct FolderEntry {
    enum class Kind { Folder, Regular, Link, Other };
    std::string name;
    Kind kind = Kind::Other;
};

}  // namespace store
