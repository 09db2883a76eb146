// Reading many sets at the pace of the system.
#include "jobs/SetReader.h"

#include <algorithm>
#include <system_error>

namespace jobs {

// Spreads slow work over a few threads. ForEachOnThreads hands out blocks of indexes and returns
// once the work is done; SetReader reads runs of sets ahead of a caller who takes them in order.
// Its threads claim run numbers from m_next, wait for room in the ring m_runs, read without the
// lock and publish under m_mutex. Take waits for a run at its first set and gives the slot back at
// its last, so the sets must be taken one after another from 0.
std::size_t ThreadsToUse() {
    constexpr std::size_t kMost = 4;
    // hardware_concurrency may return 0 when it cannot tell; the clamp makes that 1, the caller
    // alone.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMost);
}

void ForEachOnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    constexpr std::size_t kBlock = 64;  // numbers taken at once
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (;;) {
            // With a count of 150 the blocks start at 0, 64 and 128; a thread that draws 192 or
            // more is done.
            const std::size_t first = next.fetch_add(kBlock);
            if (first >= count) {
                return;
            }
            for (std::size_t i = first; i < std::min(first + kBlock, count); ++i) {
                work(i);
            }
        }
    };
    std::vector<std::thread> threads;
    if (count >= 2 * kBlock) {
        try {
            for (std::size_t t = 1; t < ThreadsToUse(); ++t) {
                threads.emplace_back(run);
            }
        } catch (const std::system_error&) {
            // the threads started, and this one, do the work
        }
    }
    run();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

SetReader::SetReader(const std::vector<std::string>& sets, const std::atomic<bool>* cancel)
    : m_sets(sets), m_cancel(cancel) {
    const std::size_t threads = sets.size() < 2 * kRun ? 0 : ThreadsToUse() - 1;
    if (threads > 0) {
        // Sized before the first thread starts, as Work indexes it: 100 sets make 4 runs.
        m_runs.resize(std::min(kRunsAhead, (sets.size() + kRun - 1) / kRun));
        // A thread the system will not start leaves the work to those it did, or to Take.
        try {
            for (std::size_t t = 0; t < threads; ++t) {
                m_threads.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error&) {
            // the threads started read ahead; with none, Take reads each set
        }
    }
}

SetReader::~SetReader() {
    {
        // Set under the lock, so that a thread about to sleep on m_room cannot miss it.
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

std::optional<ListOutcome> SetReader::Take(std::size_t s) {
    if (m_threads.empty()) {
        return ReadSetPaths(m_sets[s], m_bytes);
    }
    const std::size_t number = s / kRun;
    Run& run = m_runs[number % m_runs.size()];
    if (s % kRun == 0) {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_read.wait(hold, [&] { return run.ready; });
    }
    // No lock is needed here: no thread writes this slot again until m_taken moves past its run.
    std::optional<ListOutcome> outcome = std::move(run.outcomes[s % kRun]);
    if (s % kRun == kRun - 1 || s + 1 == m_sets.size()) {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            run.ready = false;
            m_taken = number + 1;
        }
        m_room.notify_all();
    }
    return outcome;
}

void SetReader::Work() {
    std::vector<unsigned char> bytes;
    for (;;) {
        const std::size_t number = m_next++;
        const std::size_t first = number * kRun;
        if (first >= m_sets.size()) {
            return;
        }
        {
            std::unique_lock<std::mutex> hold(m_mutex);
            // With 16 slots, run 16 shares slot 0 with run 0 and waits until that one is taken.
            m_room.wait(hold, [&] { return m_stop || number < m_taken + m_runs.size(); });
            if (m_stop) {
                return;
            }
        }
        std::vector<std::optional<ListOutcome>> outcomes(std::min(kRun, m_sets.size() - first));
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            // Once cancelled, the sets are not read (the caller takes no more of them).
            if (m_cancel != nullptr && m_cancel->load()) {
                // The run is still published, its remaining outcomes empty, so that a waiting Take
                // wakes.
                break;
            }
            outcomes[i] = ReadSetPaths(m_sets[first + i], bytes);
        }
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            Run& run = m_runs[number % m_runs.size()];
            run.outcomes = std::move(outcomes);
            run.ready = true;
        }
        m_read.notify_all();
    }
}

}  // namespace jobs
