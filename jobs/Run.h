// The runner: the one batch loop every job that writes sets runs on; for the jobs' own sources. A
// job is a transform of a set's bytes (or a maker of a new set); the runner opens, locks, stops,
// commits, flushes, rehearses a dry run, reports progress and hears a cancel, for every job alike.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "jobs/BatchRun.h"
#include "jobs/RunOptions.h"
#include "store/BatchCommit.h"
#include "store/FileStatus.h"
#include "store/Reads.h"

namespace jobs {

// What the jobs read through the commit path (never to write: writing is the runner's).
using store::BatchCommit;
using store::FileStamp;
using store::FileStatus;
using store::kNothingThere;
using store::NameTakenIn;
using store::ReadRegularFile;
using store::SameFileAs;
using store::StampOf;

// Changes existing sets. Each is opened for the change (links followed, only a regular file,
// locked with options.lockWaitMs), given to the transform as a stream over its working copy
// together with its index in `paths`, and committed whole if the transform asks; the batch is
// flushed once at its end (or at its stop or cancel). In a dry run everything but the writes
// happens: the set is opened and locked as for the change, and the commit is rehearsed.
using Transform = std::function<Edit(std::FILE* set, std::size_t index)>;
BatchRun EditSets(const std::vector<std::string>& paths, const Transform& transform,
                  const RunOptions& options, StopRule rule);

// The new files a maker asks for on a set's behalf (collect's waves), through the runner: each
// appears whole or not at all, and all are taken back when the set they serve is not made.
class NewFiles {
public:
    // Copies the regular file source (still the one `expected` stamps) into folder under the
    // first name pickName offers; see CopyFileInto. In a dry run only the name is picked, names
    // picked earlier in the run counting as taken.
    FileStatus Copy(
        const std::string& source, const FileStamp& expected, const std::string& folder,
        const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
        std::string& name);
    // Makes the folder and any missing above it; a folder that is a link is refused. Nothing is
    // made in a dry run.
    FileStatus MakeFolder(const std::string& folder);
    // Whether anything stood at path when the batch first looked at its folder, or is to appear
    // there in this batch (BatchCommit::MayExist).
    bool MayExist(const std::string& path);

private:
    friend class MakeRunner;
    NewFiles(BatchCommit& commit, bool dryRun) : m_commit(commit), m_dryRun(dryRun) {}
    BatchCommit& m_commit;
    bool m_dryRun;
    std::vector<std::string> m_made;  // made (or picked) for the set in hand
};

// What a maker answers for one item: a new set to place, or a refusal (an Edit with commit
// false).
struct NewSet {
    enum Placing {
        Replacing,  // an older set at path is locked and replaced (CreateSet)
        OnlyNew,    // nothing that has the name is ever replaced (CreateNewFile); `exists` then
    };
    Edit edit;
    std::string path;
    std::vector<unsigned char> bytes;
    Placing placing = Replacing;
    unsigned mode = 0666;          // for OnlyNew: the permission bits, as far as the umask allows
    bool probablyNew = false;      // nothing was at path a moment ago (CreateSet's short way)
    std::function<void()> undone;  // called when the set is not made and its files are taken back
};

// Makes a new set for each item (a wave path, a set to collect). The maker reads what it needs
// and answers the set's bytes; the runner places it (a dry run rehearses the placing), takes back
// the item's new files when it cannot, and flushes once at the end. SetRun::path is the item;
// SetRun::edit says how a refused item ended.
using Maker = std::function<NewSet(const std::string& item, NewFiles& files)>;
BatchRun MakeSets(const std::vector<std::string>& items, const Maker& maker,
                  const RunOptions& options, StopRule rule);

// Saves a file of the user's that is no sample set (a table of path rules) through the commit
// path, as a new set is placed: the bytes replace the file at path whole, in one step, and it
// keeps what a replaced set keeps; where nothing has the name, the file is made. It is on the
// disk when this answers ok. `refuse` sees the bytes of a file there already and answers why it
// is not to be replaced (empty when it may be).
using Refusal = std::function<std::string(const std::vector<unsigned char>& bytes)>;
FileStatus SaveFile(const std::string& path, const std::vector<unsigned char>& bytes,
                    const Refusal& refuse, int lockWaitMs = store::kDefaultLockWaitMs);

}  // namespace jobs
