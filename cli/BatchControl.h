// What every writing command gives its job: Ctrl+C as a cancel between two sets, and one
// updating progress line on a terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "jobs/RunOptions.h"

namespace cli {

// The exit status of a batch that Ctrl+C stopped between two sets, as a shell reports a process
// ended by SIGINT.
inline constexpr int kExitInterrupted = 130;

// While it lives (unless stskit was started with SIGINT ignored), the first Ctrl+C (SIGINT) asks
// the batch to stop after the set in hand, and a second one ends the process at once, as Ctrl+C
// does by default. A set being committed is never cut short: the commit path holds signals off for
// its step.
class BatchControl {
public:
    // `command` names the command in the progress line ("modify").
    explicit BatchControl(std::string command);
    ~BatchControl();
    BatchControl(const BatchControl&) = delete;
    BatchControl& operator=(const BatchControl&) = delete;

    // The options for the job: the cancel flag, and the progress line on standard error when it
    // is a terminal and the batch has run for about a second.
    jobs::RunOptions Options(jobs::RunOptions options = {});

    bool Interrupted() const;

private:
    void Show(const jobs::Progress& progress);

    std::string m_command;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_shown;
    bool m_terminal = false;
    bool m_lineShown = false;
    void (*m_previous)(int) = nullptr;  // SIGINT's handler before, put back at the end
};

}  // namespace cli
