// How a batch is run: what every job that writes sets takes from its caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace jobs {

// How far a batch has come: `done` of `total` sets (or waves) taken, whatever their end.
struct Progress {
    std::size_t done = 0;
    std::size_t total = 0;
};

struct RunOptions {
    // How long a job waits for a set that another job holds before it gives up, in milliseconds.
    int lockWaitMs = 5000;
    // Everything but the writes: each set is opened and locked as for the change, the change is
    // made in memory and checked as the commit would check it, and nothing is written.
    bool dryRun = false;
    // Whether the outcomes list each field a set changed (always in a dry run).
    bool listChanges = false;
    // Called after each set, on the caller's thread.
    std::function<void(const Progress&)> progress;
    // Looked at between two sets: once it is true no further set is taken, what was committed
    // is flushed, and the outcome says the batch was cancelled.
    const std::atomic<bool>* cancel = nullptr;

    bool Cancelled() const { return cancel != nullptr && cancel->load(); }
};

}  // namespace jobs
