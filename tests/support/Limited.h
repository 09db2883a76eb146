// Runs a piece of a test in a child process under a resource limit, to make writes fail on
// purpose: under a file-size limit the kernel refuses every write at or beyond that offset.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace ststest {

enum class Limit {
    FileSize,   // no write at or beyond `value` bytes into any file
    OpenFiles,  // no descriptor numbered `value` or above
};

// Sets a limit for the rest of the calling process's life.
inline void SetLimit(Limit kind, long value) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(value);
    setrlimit(kind == Limit::FileSize ? RLIMIT_FSIZE : RLIMIT_NOFILE, &limit);
}

// Runs `job` in a child process and answers what it returned (0 to 255), or -1 when the child
// did not end normally. A write beyond a file-size limit fails instead of ending the child.
inline int RunInChild(const std::function<int()>& job) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        _exit(job() & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `job` in a child process under the limit.
inline int RunLimited(Limit kind, long value, const std::function<int()>& job) {
    return RunInChild([&] {
        SetLimit(kind, value);
        return job();
    });
}

}  // namespace ststest
