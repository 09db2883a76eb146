// Work on many items done on a few threads ahead of the caller, who takes each result in the
// items' order: a report reads and formats the sets that come next while it writes the one in
// hand, and holds no more than a bounded number of results, whatever the number of items.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "jobs/SetReader.h"

namespace cli {

template <typename Result>
class InOrder {
public:
    // make(i) makes the result of item i; it runs on the threads, for each item once, and must
    // touch nothing the other items' calls touch.
    InOrder(std::size_t count, std::function<Result(std::size_t)> make)
        : m_count(count), m_make(std::move(make)), m_runs(kRunsAhead) {
        const std::size_t threads = std::min(jobs::ThreadsToUse(), (count + kRun - 1) / kRun);
        try {
            for (std::size_t t = 0; t < threads && threads > 1; ++t) {
                m_threads.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error&) {
            // the threads started do the work; with none, Take makes each result itself
        }
    }

    ~InOrder() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

    // The result of item i, taken once each, in order from 0.
    Result Take(std::size_t i) {
        if (m_threads.empty()) {
            return m_make(i);
        }
        const std::size_t run = i / kRun;
        Run& slot = m_runs[run % kRunsAhead];
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return slot.ready && slot.number == run; });
        Result result = std::move(*slot.results[i % kRun]);
        if (i % kRun + 1 == slot.results.size()) {
            slot.ready = false;
            slot.results.clear();
            ++m_taken;
            lock.unlock();
            m_room.notify_all();
        }
        return result;
    }

private:
    static constexpr std::size_t kRun = 32;        // items a thread takes at once
    static constexpr std::size_t kRunsAhead = 16;  // runs made and not taken, at most

    struct Run {
        std::size_t number = 0;
        bool ready = false;
        std::vector<std::optional<Result>> results;
    };

    void Work() {
        for (;;) {
            std::size_t run = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                run = m_next++;
                if (run * kRun >= m_count) {
                    return;
                }
                m_room.wait(lock, [&] { return m_stop || run < m_taken + kRunsAhead; });
                if (m_stop) {
                    return;
                }
            }
            const std::size_t first = run * kRun;
            const std::size_t last = std::min(first + kRun, m_count);
            std::vector<std::optional<Result>> results;
            results.reserve(last - first);
            for (std::size_t i = first; i < last; ++i) {
                results.emplace_back(m_make(i));
            }
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                Run& slot = m_runs[run % kRunsAhead];
                slot.number = run;
                slot.results = std::move(results);
                slot.ready = true;
            }
            m_ready.notify_all();
        }
    }

    const std::size_t m_count;
    const std::function<Result(std::size_t)> m_make;
    std::vector<Run> m_runs;  // run n in m_runs[n % kRunsAhead]
    std::mutex m_mutex;
    std::condition_variable m_ready;  // a run was made
    std::condition_variable m_room;   // a run was taken, or the work stops
    std::size_t m_next = 0;           // the next run a thread takes
    std::size_t m_taken = 0;          // the runs taken
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace cli
