// Waiting for a set another job holds: one look every kLockPollMs until the deadline.
#include "store/Lock.h"

#include <thread>

#include "store/CommitPlan.h"
#include "store/Reasons.h"

namespace store::detail {

Deadline DeadlineIn(int waitMs) {
    // The steady clock keeps a wait its length when the system's time is changed.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
}

bool WaitToLookAgain(Deadline deadline) {
    if (std::chrono::steady_clock::now() >= deadline) {
        return false;
    }
    // Not cut short at the deadline, so the last look can come up to about one poll after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    return true;
}

bool WaitForLock(File& file, Deadline deadline, FileStatus& status) {
    for (;;) {
        SystemError error;
        // Tried before the clock is read, so a wait of 0 ms still makes one attempt.
        if (TryLock(file, error)) {
            return true;
        }
        // Any error but a busy lock ends the wait at once.
        if (!error.busy) {
            status = FileStatus::Failed(Reason(error));
            return false;
        }
        if (!WaitToLookAgain(deadline)) {
            status = InUse();
            return false;
        }
    }
}

}  // namespace store::detail
