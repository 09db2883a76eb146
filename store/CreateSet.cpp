// New sets: linked in whole under their name where the file system makes nameless files,
// otherwise written beside the name and moved into place, and a set there already replaced
// through its working copy.
#include "store/CreateSet.h"

#include <filesystem>
#include <optional>

#include "store/Links.h"
#include "store/Lock.h"
#include "store/PendingFile.h"
#include "store/Reasons.h"
#include "store/Replace.h"
#include "store/System.h"
#include "store/WorkingCopy.h"
#include "sts/SystemPath.h"

namespace store {

using detail::File;
using detail::FileInfo;
using detail::SystemError;

namespace {

// Removes what a killed job may have left beside a set just made.
void RemoveLeftover(const std::string& target, DiskFlush& flush) {
    if (flush.MayHoldLeftover(target)) {
        detail::Remove(TemporaryPathFor(target));
    }
}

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
                     DiskFlush& flush, bool& replaced, int waitMs, bool probablyNew) {
    replaced = false;
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    // Linking in fails where anything (a set, a link) has the name; the long way then takes over.
    if (FileStatus made; probablyNew && detail::MakeNamedOnce(path, bytes, flush, made)) {
        if (made.ok) {
            RemoveLeftover(path, flush);
        }
        return made;
    }
    std::string reason;
    // What the look at the path found serves the first round: a path that is no link.
    std::optional<bool> seen;
    const std::string target = detail::FollowLinks(path, reason, &seen);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    const detail::Deadline deadline = detail::DeadlineIn(waitMs);
    for (;;) {
        std::string lookFailed;
        const bool there = seen ? *seen : NameTaken(target, &lookFailed);
        seen.reset();
        if (!lookFailed.empty()) {
            return FileStatus::Failed(lookFailed);
        }
        if (there) {
            // A set there already: it is replaced through its working copy, locked like any.
            FileStatus status;
            WorkingCopy copy =
                WorkingCopy::Open(target, status, {.waitMs = detail::MillisecondsLeft(deadline)});
            if (!copy.IsOpen()) {
                return status;
            }
            status = copy.Replace(bytes, flush);
            replaced = status.ok;
            return status;
        }
        // No set yet: the bytes go into a file without a name in the set's folder, which gets
        // the set's name only once written whole, and only if no set has appeared meanwhile (a
        // kill before that leaves nothing behind).
        if (FileStatus made; detail::MakeNamedOnce(target, bytes, flush, made)) {
            if (made.ok) {
                RemoveLeftover(target, flush);
            }
            return made;
        }
        if (NameTaken(target)) {
            continue;  // made meanwhile: replaced like any set
        }
        // No nameless files here: the file beside the set is the lock, so that two jobs making it
        // take turns.
        const std::string temporary = TemporaryPathFor(target);
        FileStatus status;
        File lock = detail::OpenBesideWaiting(temporary, deadline, status);
        if (!lock.valid() || !detail::WaitForLock(lock, deadline, status)) {
            return status;
        }
        FileInfo mine;
        SystemError error;
        if (!detail::Stat(lock, mine, error) || !detail::StillNamed(mine, temporary) ||
            NameTaken(target)) {
            continue;  // the job before made the set meanwhile
        }
        File held;
        return detail::ReplaceWhole(target, bytes, nullptr, flush, std::move(lock), held);
    }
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
            return FileStatus::Failed(detail::Reason(error));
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
