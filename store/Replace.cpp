// A set replaced whole: the new bytes written to a file beside it, which is moved over it.
#include "store/Replace.h"

#include <thread>

#include "store/CommitPlan.h"
#include "store/Reasons.h"
#include "store/WorkingCopy.h"

namespace store::detail {

File OpenBesideWaiting(const std::string& temporary, Deadline deadline, FileStatus& status) {
    for (;;) {
        SystemError error;
        File file = OpenBeside(temporary, error);
        // A temporary file left by a killed job is reused; one that is a link is removed first,
        // so that nothing is written through it.
        if (!file.valid() && error.link) {
            Remove(temporary);
            file = OpenBeside(temporary, error);
        }
        if (file.valid()) {
            return file;
        }
        if (!error.busy) {
            status = FileStatus::Failed(Reason(error));
            return {};
        }
        if (!WaitToLookAgain(deadline)) {
            status = InUse();
            return {};
        }
    }
}

FileStatus ReplaceWhole(const std::string& target, const std::vector<unsigned char>& bytes,
                        const FileInfo* keep, DiskFlush& flush, File beside, File& set) {
    const std::string temporary = TemporaryPathFor(target);
    File file = std::move(beside);
    if (!file.valid()) {
        FileStatus status;
        file = OpenBesideWaiting(temporary, DeadlineIn(0), status);
        if (!file.valid()) {
            return status;
        }
        // Making a new set the long way, the caller holds this file's lock already, through the
        // file it passed.
        SystemError ignored;
        TryLock(file, ignored);
    }
    FileInfo info;
    SystemError error;
    if (!Stat(file, info, error) || info.kind != Kind::Regular || info.reparsePoint) {
        return FileStatus::Failed(BesideReason(temporary));
    }
    const auto fail = [&](std::string reason) {
        CloseAndRemove(file, temporary);
        FileStatus status = FileStatus::Failed(std::move(reason));
        status.writeFailed = true;
        return status;
    };
    if (!Truncate(file, error)) {
        return fail(Reason(error));
    }
    {
        const SignalHold hold;
        if (!WriteAt(file, bytes.data(), bytes.size(), 0, error) ||
            (kFlushEachFile && !FlushFile(file, error))) {
            return fail(Reason(error));
        }
        if (keep != nullptr) {
            if (const KeepStep step = Keep(file, temporary, info, *keep, error);
                step != KeepStep::Kept) {
                return fail(KeepReason(step, error));
            }
        }
        // Where an open file cannot be replaced, a job that opens the old set now sees this file
        // held and lets go at once (WorkingCopy::Open), so the move is tried again for a while;
        // a report reading the set may hold it longer.
        LetGoBeforeReplacing(set);
        const bool replacing = keep != nullptr;
        const Deadline deadline = DeadlineIn(kMoveWaitMs);
        while (!RenameOver(temporary, target, replacing, error)) {
            if (!error.busy || !replacing || std::chrono::steady_clock::now() >= deadline) {
                return fail(error.busy && replacing ? kInUseReason : Reason(error));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    flush.Note(info.device, SplitPath(target).first);
    set = std::move(file);
    return {};
}

}  // namespace store::detail
