// Ctrl+C and the progress line of the writing commands.
#include "cli/BatchControl.h"

#include <csignal>
#include <cstdio>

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

// Set by the signal handler; a lock-free atomic is safe to touch there.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
    if (g_interrupted.exchange(true)) {
        // The second Ctrl+C: the default, which ends the process.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

constexpr auto kQuietFor = std::chrono::seconds(1);  // a batch shorter than this shows nothing
constexpr auto kEvery = std::chrono::milliseconds(100);

}  // namespace

BatchControl::BatchControl(std::string command)
    : m_command(std::move(command)),
      m_start(std::chrono::steady_clock::now()),
      m_shown(m_start),
      m_terminal(STSKIT_ISATTY(STSKIT_FILENO(stderr)) != 0) {
    g_interrupted = false;
    // A Ctrl+C that stskit was started to ignore (a script's background job) stays ignored.
    m_previous = std::signal(SIGINT, OnInterrupt);
    if (m_previous == SIG_IGN) {
        std::signal(SIGINT, SIG_IGN);
    }
}

BatchControl::~BatchControl() {
    std::signal(SIGINT, m_previous == SIG_ERR ? SIG_DFL : m_previous);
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
