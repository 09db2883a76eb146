// The runner: opening, locking, the stop rules, the commit and flush of a whole batch, the dry
// run, progress and cancel, once for every job.
#include "jobs/Run.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "store/Copy.h"
#include "store/CreateSet.h"
#include "store/NewFile.h"
#include "store/WorkingCopy.h"
#include "sts/SetCheck.h"
#include "sts/SystemPath.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;
using store::WorkingCopy;

constexpr char kNoStreamReason[] = "no working copy could be made";

// Whether the set's end ends the batch under the rule.
bool EndsBatch(const SetRun& run, StopRule rule) {
    return run.edit.stop || (rule == StopRule::AtFirstFailure && (!run.Ok() || run.edit.code != 0));
}

void Report(const RunOptions& options, const BatchRun& batch) {
    if (options.progress) {
        options.progress({batch.sets.size(), batch.total});
    }
}

void Failed(SetRun& run, SetRun::End end, const FileStatus& status) {
    run.end = end;
    run.reason = status.reason;
    run.intact = status.intact;
    run.exists = status.exists;
    run.writeFailed = status.writeFailed;
}

// What was staged is committed and reaches the disk, at the end, a stop or a cancel alike. A
// batch that stops at its first failure ends there, whether the set failed as it was taken or
// when its change was made: the sets after it are not taken (their changes were not made).
void Finish(BatchRun& batch, BatchCommit& commit, const RunOptions& options, StopRule rule) {
    if (!options.dryRun) {
        const FileStatus flushed = commit.Complete();
        batch.flushed = flushed.ok;
        batch.flushReason = flushed.reason;
    }
    if (rule == StopRule::AtFirstFailure) {
        const auto failed = std::find_if(batch.sets.begin(), batch.sets.end(),
                                         [&](const SetRun& run) { return EndsBatch(run, rule); });
        if (failed != batch.sets.end()) {
            batch.sets.erase(failed + 1, batch.sets.end());
        }
    }
}

// What the batch tells of the set at index once its change was made, or failed.
BatchCommit::Done Told(BatchRun& batch, std::size_t index, std::function<void()> undone = {}) {
    return [&batch, index, undone = std::move(undone)](const FileStatus& status, bool) {
        if (status.ok) {
            return;
        }
        SetRun& run = batch.sets[index];
        Failed(run, status.inUse ? SetRun::InUse : SetRun::CommitFailed, status);
        run.changed = false;
        run.replaced = false;
        run.made.clear();
        if (undone) {
            undone();
        }
    };
}

// Commits the working copy (in a dry run, rehearses the commit), telling whether its bytes change
// and listing the fields they change in when asked; `after` gets the bytes the set would hold,
// for a dry run's later steps.
void CommitCopy(WorkingCopy& copy, BatchRun& batch, BatchCommit& commit, const RunOptions& options,
                std::vector<unsigned char>& after) {
    SetRun& run = batch.sets.back();
    // Whether the bytes change is told for every set, listed or not; the commit itself writes
    // nothing for a set that already holds them. Only a set whose changes are listed, or whose
    // bytes a dry run's later steps take, is copied out.
    if (options.dryRun || options.listChanges) {
        if (!copy.Bytes(after)) {
            Failed(run, SetRun::CommitFailed,
                   FileStatus::Failed("the working copy in memory failed"));
            return;
        }
        run.changed = after != copy.Original();
        run.listed = true;
        run.changes = run.changed ? sts::ChangedFields(copy.Original(), after)
                                  : std::vector<sts::FieldChange>{};
    } else if (const std::optional<bool> changed = copy.Changed()) {
        run.changed = *changed;
    } else {
        Failed(run, SetRun::CommitFailed, FileStatus::Failed("the working copy in memory failed"));
        return;
    }
    if (options.dryRun) {
        if (const FileStatus status = copy.Rehearse(); !status.ok) {
            Failed(run, SetRun::CommitFailed, status);
        }
        return;
    }
    commit.BeginSet(Told(batch, batch.sets.size() - 1));
    if (const FileStatus status = copy.Commit(commit); !status.ok) {
        commit.DropSet();
        Failed(run, SetRun::CommitFailed, status);
        return;
    }
    commit.EndSet();
}

}  // namespace

std::string FailureText(const SetRun& run) {
    const std::string& set = run.target.empty() ? run.path : run.target;
    switch (run.end) {
        case SetRun::Done:
            return {};
        case SetRun::Refused:
            return run.edit.text;
        case SetRun::OpenFailed:
        case SetRun::NoStream:
            return "Could not open the .sts file " + set;
        case SetRun::InUse:
            return "The .sts file " + set + " is in use by another program. It was left as it was";
        case SetRun::CommitFailed:
            return "Could not write the .sts file " + set +
                   (run.intact ? ". It was left as it was"
                               : ". It could not be put back as it was");
        case SetRun::NotASet:
            return "The file " + set + " is not a sample set (" + run.reason +
                   "). It was left as it was";
    }
    return {};
}

Edit Edit::Refuse(int code, std::string text, bool stop) {
    Edit edit;
    edit.code = code;
    edit.commit = false;
    edit.stop = stop;
    edit.text = std::move(text);
    return edit;
}

BatchRun EditSets(const std::vector<std::string>& paths, const Transform& transform,
                  const RunOptions& options, StopRule rule) {
    BatchRun batch;
    batch.total = paths.size();
    batch.dryRun = options.dryRun;
    BatchCommit commit(rule == StopRule::AtFirstFailure);
    // A dry run writes nothing, so a set given twice (or reached twice, through a link) would be
    // found unchanged the second time: what the first step would have left is kept by the file's
    // identity and given to the later one.
    std::map<std::pair<unsigned long long, unsigned long long>, std::vector<unsigned char>>
        rehearsed;
    const auto identity = [](const WorkingCopy& copy) {
        FileStamp stamp;
        return StampOf(copy.Target(), stamp) ? std::make_pair(stamp.device, stamp.inode)
                                             : std::make_pair(0ULL, 0ULL);
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (options.Cancelled()) {
            batch.cancelled = true;
            break;
        }
        SetRun& run = batch.sets.emplace_back();
        run.path = paths[i];
        FileStatus status;
        WorkingCopy copy =
            WorkingCopy::Open(paths[i], status,
                              {.waitMs = options.lockWaitMs,
                               .batch = &commit,
                               .rehearsal = options.dryRun,
                               .keepOriginal = options.dryRun || options.listChanges});
        // Opening a set the batch held still committed what it had staged, and a failure there
        // stopped the batch.
        if (commit.Stopped()) {
            batch.sets.pop_back();
            break;
        }
        std::pair<unsigned long long, unsigned long long> key{};
        if (copy.IsOpen() && options.dryRun) {
            key = identity(copy);
            if (const auto found = rehearsed.find(key); found != rehearsed.end()) {
                copy.Assume(found->second);
            }
        }
        if (!copy.IsOpen()) {
            Failed(run, status.inUse ? SetRun::InUse : SetRun::OpenFailed, status);
        } else if (const std::string notASet = sts::NotASetReason(copy.Original());
                   !notASet.empty()) {
            // A wave file, or a file with no tag or its records cut off, is never written into.
            Failed(run, SetRun::NotASet, FileStatus::Failed(notASet));
        } else if (std::FILE* file = copy.Stream(); file == nullptr) {
            Failed(run, SetRun::NoStream, FileStatus::Failed(kNoStreamReason));
        } else {
            run.edit = transform(file, i);
            if (!run.edit.commit) {
                run.end = run.edit.code == 0 ? SetRun::Done : SetRun::Refused;
            } else {
                std::vector<unsigned char> after;
                CommitCopy(copy, batch, commit, options, after);
                if (options.dryRun && batch.sets.back().Ok() && key != std::make_pair(0ULL, 0ULL)) {
                    rehearsed[key] = std::move(after);
                }
            }
        }
        // Ctrl+C while the job waited for a set another job holds: the wait's end is the cancel's,
        // not the set's, which was not taken.
        if (batch.sets.back().end == SetRun::InUse && options.Cancelled()) {
            batch.sets.pop_back();
            batch.cancelled = true;
            break;
        }
        Report(options, batch);
        if (EndsBatch(batch.sets.back(), rule) || commit.Stopped()) {
            break;
        }
    }
    Finish(batch, commit, options, rule);
    return batch;
}

FileStatus NewFiles::Copy(
    const std::string& source, const FileStamp& expected, const std::string& folder,
    const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
    std::string& name) {
    if (m_dryRun) {
        name = pickName([&](const std::string& n) { return NameTakenIn(folder, n); });
        m_made.push_back(folder + "/" + name);
        return {};
    }
    FileStatus status = store::CopyFileInto(source, expected, folder, pickName, name, m_commit);
    if (status.ok) {
        m_made.push_back(folder + "/" + name);
    }
    return status;
}

// A folder the new files go into is never reached through a link: a link there (made by anyone
// who may write in the folder above it) could lead them anywhere.
FileStatus LinkedFolder(const std::string& folder) {
    return FileStatus::Failed(folder + " is a link, and nothing is written through one");
}

FileStatus RefuseLinkedFolder(const std::string& folder) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(sts::PathOf(folder), error))) {
        return LinkedFolder(folder);
    }
    return {};
}

FileStatus NewFiles::MakeFolder(const std::string& folder) {
    if (m_dryRun) {
        if (FileStatus linked = RefuseLinkedFolder(folder); !linked.ok) {
            return linked;
        }
        // What making it would meet: the nearest folder above that is there must be a folder.
        std::error_code error;
        for (fs::path at = sts::PathOf(folder); !at.empty(); at = at.parent_path()) {
            const fs::file_status status = fs::status(at, error);
            if (fs::exists(status)) {
                return fs::is_directory(status)
                           ? FileStatus{}
                           : FileStatus::Failed(
                                 std::make_error_code(std::errc::not_a_directory).message());
            }
            if (at == at.parent_path()) {
                break;
            }
        }
        return {};
    }
    // A folder there already (no link) is the usual case of every set after the first: one look.
    std::error_code error;
    const fs::file_status there = fs::symlink_status(sts::PathOf(folder), error);
    if (fs::is_directory(there)) {
        return {};
    }
    if (fs::is_symlink(there)) {
        return LinkedFolder(folder);
    }
    error.clear();
    fs::create_directories(sts::PathOf(folder), error);
    if (error) {
        return FileStatus::Failed(error.message());
    }
    return RefuseLinkedFolder(folder);
}

bool NewFiles::MayExist(const std::string& path) {
    return m_commit.MayExist(path);
}

// Places the sets a maker answers; a friend of NewFiles, whose list of made files it takes back.
class MakeRunner {
public:
    // The files staged for the set go with it (BatchCommit::DropSet); the names are forgotten.
    static void TakeBack(NewFiles& files) { files.m_made.clear(); }
    static std::vector<std::string> Made(NewFiles& files) { return std::move(files.m_made); }
    static NewFiles For(BatchCommit& commit, bool dryRun) { return NewFiles(commit, dryRun); }
};

namespace {

// Why a file that has a new set's name is not replaced by it: only a set is.
std::string NotASet(const std::vector<unsigned char>& bytes) {
    const std::string reason = sts::NotASetReason(bytes);
    return reason.empty() ? reason : "it is not a sample set (" + reason + ")";
}

FileStatus Place(const NewSet& set, SetRun& run, BatchCommit& commit, const RunOptions& options,
                 const std::set<std::string>& placed) {
    // A dry run makes nothing, so a set it would have made earlier in the batch is counted as
    // there: replaced by a later one, or refused where nothing is ever replaced.
    if (options.dryRun && placed.count(set.path) > 0) {
        if (set.placing == NewSet::Replacing) {
            run.replaced = true;
            return {};
        }
        FileStatus status = FileStatus::Failed("File exists");
        status.exists = true;
        return status;
    }
    if (set.placing == NewSet::Replacing) {
        return options.dryRun ? store::RehearseCreateSet(set.path, run.replaced, options.lockWaitMs)
                              : store::CreateSet(set.path, set.bytes, commit, run.replaced,
                                                 options.lockWaitMs, set.probablyNew, NotASet);
    }
    if (options.dryRun) {
        const fs::path path = sts::PathOf(set.path);
        if (NameTakenIn(sts::TextOf(path.parent_path()), sts::TextOf(path.filename()))) {
            FileStatus status = FileStatus::Failed("File exists");
            status.exists = true;
            return status;
        }
        return {};
    }
    return store::CreateNewFile(set.path, set.bytes, commit, set.mode);
}

}  // namespace

BatchRun MakeSets(const std::vector<std::string>& items, const Maker& maker,
                  const RunOptions& options, StopRule rule) {
    BatchRun batch;
    batch.total = items.size();
    batch.dryRun = options.dryRun;
    BatchCommit commit(rule == StopRule::AtFirstFailure);
    std::set<std::string> placed;  // in a dry run: the sets it would have made
    for (const std::string& item : items) {
        if (options.Cancelled()) {
            batch.cancelled = true;
            break;
        }
        SetRun& run = batch.sets.emplace_back();
        run.path = item;
        NewFiles files = MakeRunner::For(commit, options.dryRun);
        if (!options.dryRun) {
            commit.BeginSet({});
        }
        NewSet set = maker(item, files);
        run.edit = std::move(set.edit);
        run.target = set.path;
        bool made = false;
        if (!run.edit.commit) {
            run.end = run.edit.code == 0 ? SetRun::Done : SetRun::Refused;
        } else if (const FileStatus status = Place(set, run, commit, options, placed); !status.ok) {
            Failed(run, status.inUse ? SetRun::InUse : SetRun::CommitFailed, status);
        } else {
            made = true;
            run.changed = true;
            if (options.dryRun) {
                placed.insert(set.path);  // only a set it would have made counts as there
            }
        }
        if (!made) {
            MakeRunner::TakeBack(files);
            if (!options.dryRun) {
                commit.DropSet();
            }
            if (set.undone) {
                set.undone();
            }
        }
        run.made = MakeRunner::Made(files);
        if (made && !options.dryRun) {
            // What the set's commit tells is heard once its change is made (or fails).
            commit.Tell(Told(batch, batch.sets.size() - 1, std::move(set.undone)));
            commit.EndSet();
        }
        Report(options, batch);
        if (EndsBatch(batch.sets.back(), rule) || commit.Stopped()) {
            break;
        }
    }
    Finish(batch, commit, options, rule);
    return batch;
}

FileStatus SaveFile(const std::string& path, const std::vector<unsigned char>& bytes,
                    const Refusal& refuse, int lockWaitMs) {
    BatchCommit commit;
    FileStatus told;
    commit.BeginSet([&told](const FileStatus& status, bool) { told = status; });
    bool replaced = false;
    if (FileStatus staged =
            store::CreateSet(path, bytes, commit, replaced, lockWaitMs, false, refuse);
        !staged.ok) {
        commit.DropSet();
        return staged;
    }
    commit.EndSet();
    const FileStatus flushed = commit.Complete();
    return told.ok ? flushed : told;
}

}  // namespace jobs
