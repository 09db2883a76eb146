// The one shape of a job's answer: how it ended, the file it names and the text to show.
#pragma once

#include <string>
#include <utility>

namespace jobs {

// Result is the job's own enumeration; its first value means the job did all it was asked.
template <typename Result>
struct Outcome {
    Result result{};
    std::string path;    // the file the outcome concerns (a set, or a wave path)
    std::string text;    // the message to show, exactly; empty when done
    std::string reason;  // the system's reason for a failure ("No space left on device"), or empty

    bool Done() const { return result == Result{}; }
};

// `outcome`, ended with `result`, the text to show and the system's reason. (The strings are
// taken by value and moved into the outcome; clang-tidy does not follow a move into a member of a
// template's parameter, hence the NOLINTs.)
template <typename JobOutcome, typename Result>
// NOLINTNEXTLINE(performance-unnecessary-value-param)
JobOutcome Ended(JobOutcome outcome, Result result, std::string text, std::string reason = {}) {
    outcome.result = result;
    outcome.text = std::move(text);
    outcome.reason = std::move(reason);
    return outcome;
}

// `outcome`, ended with `result` at the file `path`, the text to show and the system's reason.
template <typename JobOutcome, typename Result>
// NOLINTNEXTLINE(performance-unnecessary-value-param)
JobOutcome EndedAt(JobOutcome outcome, Result result, std::string path, std::string text,
                   std::string reason = {}) {
    outcome.path = std::move(path);
    return Ended(std::move(outcome), result, std::move(text), std::move(reason));
}

}  // namespace jobs
