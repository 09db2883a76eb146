// Internal to the commit path: waiting for a set another job holds, until a deadline.
#pragma once

#include <chrono>

#include "store/FileStatus.h"
#include "store/System.h"

namespace store::detail {

using Deadline = std::chrono::steady_clock::time_point;

// The moment waitMs milliseconds from now.
Deadline DeadlineIn(int waitMs);
// Waits kLockPollMs before the next look at a set another job holds; false, at once, once the
// deadline has passed.
bool WaitToLookAgain(Deadline deadline);

// Takes the lock on an open file, waiting until deadline while another job holds it. False, with
// the status (status.inUse when the wait ran out), when it failed.
bool WaitForLock(File& file, Deadline deadline, FileStatus& status);

}  // namespace store::detail
