// The working copy: a set opened, locked and read whole, changed in memory, and committed in one
// step, written once for every system over the seam in System.h.
#include "store/WorkingCopy.h"

#include <algorithm>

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
    bool keepOriginal = true;
    bool heldOnce = false;  // the stream took `original`: the set's former bytes are in its file
};

namespace {

constexpr char kShorterReason[] = "the set is shorter than when it was read";

// Room left after a set's bytes when they are read, so that a change that makes the set a little
// longer (a path or two) grows the working copy where it lies, not into a second one.
std::size_t GrowthRoom(std::size_t size) {
    return std::min<std::size_t>(size, std::size_t{1} << 20);
}

// How `bytes` reach a set held once, told by reading the set's file (still as it was opened, and
// locked) block by block; a failure when it cannot be read.
FileStatus PlanAgainstFile(File& file, long long size, const std::vector<unsigned char>& bytes,
                           CommitPlan& plan) {
    plan = {};
    if (bytes.size() != static_cast<std::size_t>(size)) {
        plan.kind = CommitPlan::Whole;
        return {};
    }
    SystemError error;
    std::vector<unsigned char> block(std::size_t{64} * 1024);
    bool differs = false;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const long long got =
            detail::ReadAt(file, block.data(), std::min(block.size(), bytes.size() - at),
                           static_cast<long long>(at), error);
        if (got < 0) {
            return FileStatus::Failed(detail::Reason(error));
        }
        if (got == 0) {
            return FileStatus::Failed(kShorterReason);
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            if (block[i] != bytes[at + i]) {
                first = differs ? first : at + i;
                last = at + i;
                differs = true;
            }
        }
        at += static_cast<std::size_t>(got);
    }
    if (!differs) {
        return {};
    }
    if (static_cast<long>(first) / detail::kPageSize !=
        static_cast<long>(last) / detail::kPageSize) {
        plan.kind = CommitPlan::Whole;
        return {};
    }
    plan = {CommitPlan::InPlace, first, last - first + 1};
    return {};
}

}  // namespace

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
        const auto size = static_cast<std::size_t>(state->info.size);
        state->original.reserve(size + 1 + GrowthRoom(size));
        state->keepOriginal = options.keepOriginal;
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
        State& state = *m_state;
        // A large set is held once: its bytes become the working copy's, room to grow and all.
        state.heldOnce = !state.keepOriginal && state.original.size() > kKeptOriginalBytes;
        state.stream = std::make_unique<sts::MemoryStream>(
            state.heldOnce ? std::move(state.original) : state.original);
        if (state.heldOnce) {
            state.original = {};
        }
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

// The working copy's bytes: where the stream keeps them, else taken into `taken`; null when the
// stream failed.
const std::vector<unsigned char>* WorkingCopy::Current(std::vector<unsigned char>& taken) {
    if (const std::vector<unsigned char>* bytes = m_state->stream->View()) {
        return bytes;
    }
    return m_state->stream->Take(taken) ? &taken : nullptr;
}

FileStatus WorkingCopy::Plan(const std::vector<unsigned char>& bytes, detail::CommitPlan& plan) {
    if (!m_state->heldOnce) {
        plan = detail::PlanCommit(m_state->original, bytes);
        return {};
    }
    return PlanAgainstFile(m_state->file, m_state->info.size, bytes, plan);
}

std::optional<bool> WorkingCopy::Changed() {
    if (!m_state->stream) {
        return false;
    }
    std::vector<unsigned char> taken;
    const std::vector<unsigned char>* bytes = Current(taken);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    if (!m_state->heldOnce) {
        return *bytes != m_state->original;
    }
    CommitPlan plan;
    if (!Plan(*bytes, plan).ok) {
        return std::nullopt;
    }
    return plan.kind != CommitPlan::Nothing;
}

FileStatus WorkingCopy::Commit(BatchCommit& batch) {
    if (!m_state->stream) {
        return {};
    }
    std::vector<unsigned char> taken;
    const std::vector<unsigned char>* current = Current(taken);
    if (current == nullptr) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    const std::vector<unsigned char>& bytes = *current;
    CommitPlan plan;
    if (FileStatus planned = Plan(bytes, plan); !planned.ok) {
        return planned;
    }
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
    if (m_state->heldOnce) {
        // What the set holds there is read back, for putting back a write cut short.
        staged.original.resize(plan.count);
        SystemError error;
        const long long got =
            detail::ReadAt(m_state->file, staged.original.data(), plan.count, staged.offset, error);
        if (got < 0) {
            return FileStatus::Failed(detail::Reason(error));
        }
        if (got != static_cast<long long>(plan.count)) {
            return FileStatus::Failed(kShorterReason);
        }
    } else {
        const std::vector<unsigned char>& original = m_state->original;
        staged.original.assign(original.begin() + first, original.begin() + end);
    }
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
    CommitPlan plan;
    if (FileStatus planned = Plan(bytes, plan); !planned.ok) {
        return planned;
    }
    if (plan.kind != CommitPlan::Whole) {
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
    m_state->heldOnce = false;
    m_state->keepOriginal = true;  // the file no longer tells what the set would hold
}

}  // namespace store
