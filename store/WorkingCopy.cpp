// The working copy: a set opened, locked and read whole, changed in memory, and committed in one
// step, written once for every system over the seam in System.h.
#include "store/WorkingCopy.h"

#include "store/CommitPlan.h"
#include "store/Links.h"
#include "store/Lock.h"
#include "store/Reasons.h"
#include "store/Staging.h"
#include "store/System.h"
#include "sts/Layout.h"
#include "sts/Stream.h"

namespace store {

using detail::CommitPlan;
using detail::File;
using detail::SystemError;

struct WorkingCopy::State {
    std::string target;
    File file;
    detail::FileInfo info;
    std::vector<unsigned char> original;
    std::unique_ptr<sts::MemoryStream> stream;
};

WorkingCopy::WorkingCopy() = default;
WorkingCopy::~WorkingCopy() = default;
WorkingCopy::WorkingCopy(WorkingCopy&&) noexcept = default;
WorkingCopy& WorkingCopy::operator=(WorkingCopy&&) noexcept = default;

WorkingCopy WorkingCopy::Open(const std::string& path, FileStatus& status,
                              const OpenOptions& options) {
    status = {};
    WorkingCopy copy;
    if (detail::HoldsNul(path)) {
        status = FileStatus::Failed(detail::kNulByteReason);
        return copy;
    }
    // The path is opened as it stands unless it is a link, which is followed to the file it
    // names. A FIFO or a device opens at once without blocking, and is refused below.
    std::string target = path;
    bool followLinks = false;
    const detail::Deadline deadline = detail::DeadlineIn(options.waitMs);
    for (;;) {
        auto state = std::make_unique<State>();
        SystemError error;
        state->file = detail::OpenToChange(target, followLinks, error);
        if (!state->file.valid() && error.link && !followLinks) {
            std::string reason;
            target = detail::FollowLinks(path, reason);
            if (target.empty()) {
                status = FileStatus::Failed(reason);
                return copy;
            }
            followLinks = true;
            continue;
        }
        // Opened by a name that differs from the one its folder holds only in case: it is opened
        // again by the stored one, which its new file will then take.
        if (state->file.valid() && options.batch != nullptr) {
            if (std::string stored = detail::StoredSpelling(*options.batch, target);
                stored != target) {
                target = std::move(stored);
                continue;
            }
        }
        // A set this batch holds still, given twice, is committed first.
        if (!state->file.valid() && error.busy && options.batch != nullptr &&
            options.batch->Pending()) {
            options.batch->Complete();
            continue;
        }
        // Where opening is locking (Windows), a set another job holds is waited for here.
        if (!state->file.valid() && error.busy && detail::WaitToLookAgain(deadline)) {
            continue;
        }
        if (!state->file.valid()) {
            status = error.busy ? detail::InUse() : FileStatus::Failed(detail::OpenReason(error));
            return copy;
        }
        state->target = target;
        // A set this batch holds still, given twice, is committed first.
        if (SystemError locked; !detail::TryLock(state->file, locked)) {
            if (locked.busy && options.batch != nullptr && options.batch->Pending()) {
                options.batch->Complete();
            }
            if (!detail::WaitForLock(state->file, deadline, status)) {
                return copy;
            }
        }
        if (!detail::Stat(state->file, state->info, error) ||
            state->info.kind != detail::Kind::Regular) {
            status = FileStatus::Failed(detail::KindReason(state->info.kind));
            return copy;
        }
        // A set marked read-only is left alone by every user: root could write it, but the mark
        // is the user's word that it is not to change.
        if (detail::MarkedReadOnly(state->info)) {
            status = FileStatus::Failed(detail::kReadOnlyReason);
            return copy;
        }
        // The job before may have renamed a new file over the set while this one waited: the
        // lock is then on a file that no longer has a name, and the set is opened again.
        if (state->info.links == 0) {
            continue;
        }
        // Anything larger than a set can be is refused by its size, before it is read.
        if (state->info.size > sts::kLargestSetBytes) {
            status = FileStatus::Failed(detail::TooLargeReason(state->info.size));
            return copy;
        }
        // What killed jobs of this user left in the folder goes.
        if (!options.rehearsal) {
            const std::string folder = detail::SplitPath(target).first;
            if (options.batch != nullptr) {
                options.batch->RemoveLeftovers(folder);
            } else {
                BatchCommit alone;
                alone.RemoveLeftovers(folder);
            }
        }
        if (!detail::ReadAll(state->file, state->info.size, state->original, error)) {
            status = FileStatus::Failed(detail::Reason(error));
            return copy;
        }
        copy.m_state = std::move(state);
        return copy;
    }
}

bool WorkingCopy::IsOpen() const {
    return m_state != nullptr;
}

const std::string& WorkingCopy::Target() const {
    return m_state->target;
}

const std::vector<unsigned char>& WorkingCopy::Original() const {
    return m_state->original;
}

unsigned long long WorkingCopy::Links() const {
    return m_state->info.links;
}

std::FILE* WorkingCopy::Stream() {
    if (!m_state->stream) {
        m_state->stream = std::make_unique<sts::MemoryStream>(m_state->original);
    }
    return m_state->stream->get();
}

bool WorkingCopy::Bytes(std::vector<unsigned char>& bytes) {
    if (!m_state->stream) {
        bytes = m_state->original;
        return true;
    }
    return m_state->stream->Take(bytes);
}

std::optional<bool> WorkingCopy::Changed() {
    if (!m_state->stream) {
        return false;
    }
    if (const std::vector<unsigned char>* bytes = m_state->stream->View()) {
        return *bytes != m_state->original;
    }
    std::vector<unsigned char> bytes;
    if (!Bytes(bytes)) {
        return std::nullopt;
    }
    return bytes != m_state->original;
}

FileStatus WorkingCopy::Commit(BatchCommit& batch) {
    if (!m_state->stream) {
        return {};
    }
    std::vector<unsigned char> bytes;
    if (!m_state->stream->Take(bytes)) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    const std::vector<unsigned char>& original = m_state->original;
    const CommitPlan plan = detail::PlanCommit(original, bytes);
    if (plan.kind == CommitPlan::Nothing) {
        return {};
    }
    if (plan.kind == CommitPlan::Whole) {
        return Replace(bytes, batch);
    }
    detail::Staged staged;
    staged.kind = detail::Staged::InPlace;
    staged.target = m_state->target;
    staged.offset = static_cast<long long>(plan.first);
    const auto first = static_cast<std::ptrdiff_t>(plan.first);
    const auto end = static_cast<std::ptrdiff_t>(plan.first + plan.count);
    staged.bytes.assign(bytes.begin() + first, bytes.begin() + end);
    staged.original.assign(original.begin() + first, original.begin() + end);
    staged.set = std::move(m_state->file);
    detail::Stage(batch, std::move(staged), m_state->info.device,
                  detail::SplitPath(m_state->target).first);
    m_state->stream.reset();
    return {};
}

FileStatus WorkingCopy::Replace(const std::vector<unsigned char>& bytes, BatchCommit& batch) {
    if (Links() > 1) {
        return FileStatus::Failed(detail::HardLinksReason(Links()));
    }
    FileStatus status = detail::StageReplace(batch, m_state->target, bytes, m_state->info,
                                             std::move(m_state->file));
    m_state->stream.reset();
    return status;
}

FileStatus WorkingCopy::Rehearse() {
    std::vector<unsigned char> bytes;
    if (!Bytes(bytes)) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    if (detail::PlanCommit(Original(), bytes).kind != CommitPlan::Whole) {
        return {};
    }
    return RehearseReplace();
}

FileStatus WorkingCopy::RehearseReplace() {
    if (Links() > 1) {
        return FileStatus::Failed(detail::HardLinksReason(Links()));
    }
    // A whole replacement needs a new file in the set's folder that takes the set's owner, group
    // and mode: one without a name is made and given them, then dropped, so that a folder the
    // job may not write in, or an owner it may not give, stops the rehearsal as it would stop
    // the change. Where the file system makes no nameless files, that is left to the change.
    detail::SystemError error;
    detail::File file = detail::MakeNameless(detail::SplitPath(m_state->target).first,
                                             m_state->info.mode & 0777, error);
    if (!file.valid()) {
        return error.unsupported ? FileStatus{}
                                 : FileStatus::Failed(detail::FolderReason(
                                       detail::SplitPath(m_state->target).first, error));
    }
    detail::FileInfo made;
    if (!detail::Stat(file, made, error)) {
        return {};
    }
    std::string what;
    if (const detail::KeepStep step =
            detail::Keep(file, {}, made, m_state->info, &m_state->file, error, what);
        step != detail::KeepStep::Kept) {
        return FileStatus::Failed(detail::KeepReason(step, error, what));
    }
    return {};
}

void WorkingCopy::Assume(std::vector<unsigned char> bytes) {
    m_state->original = std::move(bytes);
    m_state->stream.reset();
}

}  // namespace store
