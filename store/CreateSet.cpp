// New sets: linked in whole under their name where the file system makes nameless files,
// otherwise written beside the name and moved into place, and a set there already replaced
// through its working copy.
#include "store/CreateSet.h"

#include <filesystem>
#include <optional>

#include "store/Links.h"
#include "store/Reasons.h"
#include "store/Staging.h"
#include "store/System.h"
#include "store/WorkingCopy.h"
#include "sts/SystemPath.h"

namespace store {

using detail::File;
using detail::FileInfo;
using detail::SystemError;

namespace {

// Whether anything has the name path (a link not followed); false, with the reason when one is
// asked for, when the look failed for another reason than a missing name.
bool NameTaken(const std::string& path, std::string* reason = nullptr) {
    FileInfo info;
    SystemError error;
    if (detail::LookAt(path, false, info, error)) {
        return true;
    }
    if (reason != nullptr && !error.missing) {
        *reason = detail::Reason(error);
    }
    return false;
}

}  // namespace

FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     BatchCommit& batch, bool& replaced, int waitMs, bool probablyNew,
                     const Refusal& refuse) {
    replaced = false;
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    // A set this batch is about to make there is made first, and then replaced like any.
    if (detail::StagedToAppear(batch, path)) {
        batch.Complete();
        probablyNew = false;
    }
    // Nothing was there a moment ago: the new file takes the name when the batch commits, only
    // where nothing has it then. Should anything have it now (a link, even one to nothing), the
    // look below tells what.
    if (probablyNew) {
        FileStatus status = detail::StageNewFile(batch, path, bytes, 0666);
        if (!status.exists) {
            return status;
        }
    }
    std::string reason;
    // What the look at the path found: a path that is no link.
    std::optional<bool> seen;
    const std::string target = detail::FollowLinks(path, reason, &seen);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    std::string lookFailed;
    const bool there = seen ? *seen : NameTaken(target, &lookFailed);
    if (!lookFailed.empty()) {
        return FileStatus::Failed(lookFailed);
    }
    if (!there) {
        if (detail::StagedToAppear(batch, target)) {
            batch.Complete();
        } else {
            return detail::StageNewFile(batch, target, bytes, 0666);
        }
    }
    // A set there already: it is replaced through its working copy, locked like any.
    FileStatus status;
    WorkingCopy copy = WorkingCopy::Open(target, status, {.waitMs = waitMs, .batch = &batch});
    if (!copy.IsOpen()) {
        return status;
    }
    if (refuse) {
        if (const std::string reason = refuse(copy.Original()); !reason.empty()) {
            return FileStatus::Failed(reason);
        }
    }
    status = copy.Replace(bytes, batch);
    replaced = status.ok;
    return status;
}

FileStatus RehearseCreateSet(const std::string& path, bool& replaced, int waitMs) {
    replaced = false;
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    // A link is followed as CreateSet follows it; a link to nothing is refused the same way.
    std::string reason;
    std::optional<bool> seen;
    const std::string target = detail::FollowLinks(path, reason, &seen);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    std::string lookFailed;
    if (!(seen ? *seen : NameTaken(target, &lookFailed))) {
        if (!lookFailed.empty()) {
            return FileStatus::Failed(lookFailed);
        }
        // Nothing there: the set would be a new file in the folder, which must let one be made.
        // One without a name is made and dropped.
        // Where the file system makes none, the folder must at least be there.
        const std::string folder = detail::SplitPath(target).first;
        detail::SystemError error;
        detail::File file = detail::MakeNameless(folder, 0666, error);
        if (file.valid()) {
            return {};
        }
        if (!error.unsupported) {
            return FileStatus::Failed(detail::FolderReason(folder, error));
        }
        detail::FileInfo info;
        return detail::LookAt(folder, true, info, error)
                   ? FileStatus{}
                   : FileStatus::Failed(detail::Reason(error));
    }
    FileStatus status;
    WorkingCopy copy = WorkingCopy::Open(target, status, {.waitMs = waitMs, .rehearsal = true});
    if (!copy.IsOpen()) {
        return status;
    }
    status = copy.RehearseReplace();
    replaced = status.ok;
    return status;
}

}  // namespace store
