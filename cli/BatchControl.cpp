// Ctrl+C and the progress line of the writing commands.
#include "cli/BatchControl.h"

#include <csignal>
#include <cstdio>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#define STSKIT_ISATTY _isatty
#define STSKIT_FILENO _fileno
#else
#include <unistd.h>
#define STSKIT_ISATTY isatty
#define STSKIT_FILENO fileno
#endif

namespace cli {
namespace {

// Set by the signal handler; lock-free atomics are safe to touch there.
std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};  // the first signal that asked the batch to stop
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
    if (g_interrupted.exchange(true)) {
        // The second: the default, which ends the process.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_signal = signal;
}

// The signals that ask a batch to stop: Ctrl+C, and a stop asked of the process (kill, a shutdown,
// a closed terminal).
#ifdef SIGHUP
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
#endif
static_assert(std::size(kStopSignals) <= 3);

constexpr auto kQuietFor = std::chrono::seconds(1);  // a batch shorter than this shows nothing
constexpr auto kEvery = std::chrono::milliseconds(100);

}  // namespace

BatchControl::BatchControl(std::string command)
    : m_command(std::move(command)),
      m_start(std::chrono::steady_clock::now()),
      m_shown(m_start),
      m_terminal(STSKIT_ISATTY(STSKIT_FILENO(stderr)) != 0) {
    g_interrupted = false;
    g_signal = 0;
    // A signal that stskit was started to ignore (Ctrl+C for a script's background job, a hang-up
    // under nohup) stays ignored.
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        m_previous[i] = std::signal(kStopSignals[i], OnInterrupt);
        if (m_previous[i] == SIG_IGN) {
            std::signal(kStopSignals[i], SIG_IGN);
        }
    }
}

BatchControl::~BatchControl() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        std::signal(kStopSignals[i], m_previous[i] == SIG_ERR ? SIG_DFL : m_previous[i]);
    }
    if (m_lineShown) {
        std::fputs("\r\033[K", stderr);  // the progress line goes before any message
        std::fflush(stderr);
    }
}

jobs::RunOptions BatchControl::Options(jobs::RunOptions options) {
    options.cancel = &g_interrupted;
    if (m_terminal) {
        options.progress = [this](const jobs::Progress& progress) { Show(progress); };
    }
    return options;
}

bool BatchControl::Interrupted() const {
    return g_interrupted.load();
}

int InterruptedStatus() {
    const int signal = g_signal.load();
    return signal == 0 ? kExitInterrupted : 128 + signal;
}

void BatchControl::Show(const jobs::Progress& progress) {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < kQuietFor || (now - m_shown < kEvery && progress.done < progress.total)) {
        return;
    }
    m_shown = now;
    m_lineShown = true;
    std::fprintf(stderr, "\r\033[K%s: %zu of %zu", m_command.c_str(), progress.done,
                 progress.total);
    std::fflush(stderr);
}

}  // namespace cli
