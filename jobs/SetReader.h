// Reading many sets at the pace of the system: the sets read on threads ahead of the caller, and
// work spread over threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/PathJobs.h"

namespace jobs {

// How many threads, the caller's among them, a job that waits on the system spreads its asking
// over: a few, where the processor has the cores.
std::size_t ThreadsToUse();

// Calls work(i) for every i below count, on ThreadsToUse threads; each i once, in no order.
void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& work);

// Reads sets (ReadSetPaths) on threads of its own, a bounded number ahead of the caller, who
// takes each outcome in the sets' order: the reads, which wait on the system, overlap one another
// and the caller's work on the sets read. The sets go in runs of kRun, so that the threads wait
// for one another once a run, not once a set. With no threads to spare, Take reads the set.
class SetReader {
public:
    SetReader(const std::vector<std::string>& sets, const std::atomic<bool>* cancel);
    ~SetReader();
    SetReader(const SetReader&) = delete;
    SetReader& operator=(const SetReader&) = delete;

    // The outcome of set s, taken once each in order; nothing for a set left unread because the
    // run was cancelled.
    std::optional<ListOutcome> Take(std::size_t s);

private:
    static constexpr std::size_t kRun = 32;        // sets
    static constexpr std::size_t kRunsAhead = 16;  // runs read and not taken, at most

    struct Run {
        std::vector<std::optional<ListOutcome>> outcomes;
        bool ready = false;
    };

    void Work();

    const std::vector<std::string>& m_sets;
    const std::atomic<bool>* m_cancel;
    std::vector<Run> m_runs;  // run n in m_runs[n % size]
    std::vector<unsigned char> m_bytes;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_read;  // a run was read
    std::condition_variable m_room;  // a run was taken, or the reader stops
    std::size_t m_taken = 0;         // the runs taken
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace jobs
