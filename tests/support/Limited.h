// Runs a piece of a test in a child process, alone or under a resource limit, to make writes
// fail on purpose: under a file-size limit the kernel refuses every write at or beyond that
// offset. Every test that forks does it through here.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace ststest {

enum class Limit {
    FileSize,   // no write at or beyond `value` bytes into any file
    OpenFiles,  // no descriptor numbered `value` or above
};

// Sets a limit for the rest of the calling process's life. Under a file-size limit a write beyond
// it then fails instead of ending the process.
inline void SetLimit(Limit kind, long value) {
    if (kind == Limit::FileSize) {
        signal(SIGXFSZ, SIG_IGN);
    }
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(value);
    setrlimit(kind == Limit::FileSize ? RLIMIT_FSIZE : RLIMIT_NOFILE, &limit);
}

// A child process that runs `job` from the moment it is made, beside the test, and ends with
// what the job returned. Waited for at the latest when it goes out of scope.
class Child {
public:
    explicit Child(const std::function<int()>& job) : m_pid(fork()) {
        if (m_pid == 0) {
            _exit(job() & 0xFF);
        }
    }
    ~Child() { Wait(); }
    Child(Child&& other) noexcept
        : m_pid(std::exchange(other.m_pid, -1)), m_status(other.m_status) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child& operator=(Child&&) = delete;

    // Waits for the child to end and answers what its job returned (0 to 255), or -1 when the
    // child did not end normally or could not be started.
    int Wait() {
        if (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)) {
                m_status = WEXITSTATUS(status);
            }
            m_pid = -1;
        }
        return m_status;
    }

private:
    pid_t m_pid;
    int m_status = -1;
};

// Runs `job` in a child process and answers what it returned (0 to 255), or -1 when the child
// did not end normally or could not be started.
inline int RunInChild(const std::function<int()>& job) {
    return Child(job).Wait();
}

// Runs `job` in a child process under the limit.
inline int RunLimited(Limit kind, long value, const std::function<int()>& job) {
    return RunInChild([&] {
        SetLimit(kind, value);
        return job();
    });
}

}  // namespace ststest
