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

// The exit status of a batch that a signal stopped: 128 and the signal, as a shell reports a
// process ended by it (130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP).
int InterruptedStatus();

// While it lives, the first Ctrl+C (SIGINT), SIGTERM or SIGHUP asks the batch to stop after the
// set in hand, and a second one ends the process at once, as the signal does by default; a
// signal stskit was started to ignore stays ignored. A set being committed is never cut short:
// the commit path holds signals off for its step.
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
    void (*m_previous[3])(int) = {};  // each stop signal's handler before, put back at the end
};

}  // namespace cli
