// The commit path on POSIX systems: flock for the lock, pread and pwrite on the set's descriptor,
// and a file beside the set renamed over it where one write cannot carry the change.
#include "jobs/SafeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <thread>

#include "sts/Stream.h"

namespace jobs {
namespace {

// A change whose bytes lie in one page of this size is written in place by one system call,
// which a kill cannot tear.
constexpr long kPageSize = 4096;
constexpr int kLockPollMs = 20;
constexpr char kTemporarySuffix[] = ".stskit-tmp";

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::string LastReason() {
    return SystemReason(errno);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Holds off the signals that can wait (interrupt, terminate, hang-up, quit, file-size limit) for
// the life of one commit step; any that arrived are delivered when it ends.
class SignalHold {
public:
    SignalHold() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE}) {
            sigaddset(&held, signal);
        }
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalHold() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t m_previous;
};

std::string KindReason(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    return "it is not a regular file";
}

// The file a path names, links followed: the path itself when it is no link. Empty, with the
// reason, for a link to nothing.
std::string FollowLinks(const std::string& path, std::string& reason) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        reason = errno == ENOENT ? "it is a link to a file that does not exist" : LastReason();
        return {};
    }
    return resolved;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t count, long offset) {
    while (count > 0) {
        const ssize_t written = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<long>(written);
    }
    return true;
}

bool ReadAll(int fd, std::vector<unsigned char>& bytes) {
    bytes.clear();
    unsigned char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
}

// Opens a regular file without ever blocking on a FIFO or a device: the kind is checked before
// and after the open, which does not wait.
Descriptor OpenRegular(const std::string& path, int flags, struct stat& status,
                       std::string& reason) {
    if (path.find('\0') != std::string::npos) {
        reason = "the path holds a NUL byte";
        return {};
    }
    if (::stat(path.c_str(), &status) != 0) {
        reason = LastReason();
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        reason = KindReason(status.st_mode);
        return {};
    }
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        reason = LastReason();
        return {};
    }
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = KindReason(status.st_mode);
        return {};
    }
    return fd;
}

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock on an open file, waiting up to waitMs while another job holds it. False, with
// status.inUse, when the wait ran out.
bool Lock(int fd, int waitMs, FileStatus& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            status = FileStatus::Failed(LastReason());
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            status = FileStatus::Failed("it is in use by another program");
            status.inUse = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes bytes to the temporary file beside target, with the given mode and owner, and renames
// it over target. The temporary file is locked while it is written, so two jobs making the same
// new set take turns. On any failure the temporary file is removed and target is untouched.
FileStatus ReplaceWhole(const std::string& target, const std::vector<unsigned char>& bytes,
                        const struct stat* keep, DiskFlush& flush, Descriptor& held);

}  // namespace

// --- FileStatus and DiskFlush --------------------------------------------------------------------

FileStatus FileStatus::Failed(std::string reason, bool intact) {
    FileStatus status;
    status.ok = false;
    status.intact = intact;
    status.reason = std::move(reason);
    return status;
}

struct DiskFlush::State {
    std::map<dev_t, Descriptor> folders;  // one open folder for each file system written to

    void Note(const std::string& folder) {
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0 || folders.count(status.st_dev) > 0) {
            return;
        }
        Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid()) {
            folders.emplace(status.st_dev, std::move(fd));
        }
    }
};

DiskFlush::DiskFlush() : m_state(std::make_unique<State>()) {}
DiskFlush::~DiskFlush() = default;

void DiskFlush::Note(const std::string& folder) {
    m_state->Note(folder);
}

FileStatus DiskFlush::Flush() {
    FileStatus status;
    for (auto& [device, folder] : m_state->folders) {
#ifdef __linux__
        const bool flushed = ::syncfs(folder.get()) == 0;
#else
        const bool flushed = ::fsync(folder.get()) == 0;
        ::sync();
#endif
        if (!flushed && status.ok) {
            status = FileStatus::Failed(LastReason(), false);
        }
    }
    m_state->folders.clear();
    return status;
}

namespace {

FileStatus ReplaceWhole(const std::string& target, const std::vector<unsigned char>& bytes,
                        const struct stat* keep, DiskFlush& flush, Descriptor& held) {
    const std::string temporary = TemporaryPathFor(target);
    const auto fail = [&](std::string reason) {
        ::unlink(temporary.c_str());
        FileStatus status = FileStatus::Failed(std::move(reason));
        status.writeFailed = true;
        return status;
    };
    // A temporary file left by a killed job is reused; one that is a link is removed first, so
    // that nothing is written through it.
    Descriptor fd(::open(temporary.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno == ELOOP) {
        ::unlink(temporary.c_str());
        fd.Reset(::open(temporary.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    }
    if (!fd.valid()) {
        return FileStatus::Failed(LastReason());
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileStatus::Failed("the file beside it, " + temporary + ", is not a regular file");
    }
    if (::ftruncate(fd.get(), 0) != 0) {
        return fail(LastReason());
    }
    if (keep != nullptr) {
        if ((status.st_uid != keep->st_uid || status.st_gid != keep->st_gid) &&
            ::fchown(fd.get(), keep->st_uid, keep->st_gid) != 0) {
            return fail("its owner and group could not be kept (" + LastReason() + ")");
        }
        if (::fchmod(fd.get(), keep->st_mode & 07777) != 0) {
            return fail("its mode could not be kept (" + LastReason() + ")");
        }
    }
    {
        const SignalHold hold;
        if (!WriteAll(fd.get(), bytes.data(), bytes.size(), 0)) {
            return fail(LastReason());
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail(LastReason());
        }
    }
    flush.Note(FolderOf(target));
    // The new file stays locked until the job lets go of the set.
    held = std::move(fd);
    return {};
}

}  // namespace

// --- WorkingCopy
// ----------------------------------------------------------------------------------

struct WorkingCopy::State {
    std::string target;
    Descriptor fd;
    Descriptor replacement;  // the new file, after a commit that renamed one into place
    struct stat status {};
    std::vector<unsigned char> original;
    std::unique_ptr<sts::MemoryStream> stream;
};

WorkingCopy::WorkingCopy() = default;
WorkingCopy::~WorkingCopy() = default;
WorkingCopy::WorkingCopy(WorkingCopy&&) noexcept = default;
WorkingCopy& WorkingCopy::operator=(WorkingCopy&&) noexcept = default;

WorkingCopy WorkingCopy::Open(const std::string& path, FileStatus& status, int waitMs) {
    status = {};
    WorkingCopy copy;
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) {
        status = FileStatus::Failed(reason);
        return copy;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        auto state = std::make_unique<State>();
        state->target = target;
        state->fd = OpenRegular(target, O_RDWR, state->status, reason);
        if (!state->fd.valid()) {
            status = FileStatus::Failed(reason);
            return copy;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!Lock(state->fd.get(), std::max<int>(0, static_cast<int>(left.count())), status)) {
            return copy;
        }
        // The job before may have renamed a new file over the set while this one waited: the
        // lock is then on a file the set no longer is, and the set is opened again.
        struct stat now {};
        if (::stat(target.c_str(), &now) != 0 || !SameInode(now, state->status)) {
            continue;
        }
        // What a killed job left beside the set goes; the lock says no job is writing it now.
        ::unlink(TemporaryPathFor(target).c_str());
        if (::lseek(state->fd.get(), 0, SEEK_SET) != 0 ||
            !ReadAll(state->fd.get(), state->original)) {
            status = FileStatus::Failed(LastReason());
            return copy;
        }
        copy.m_state = std::move(state);
        return copy;
    }
}

bool WorkingCopy::IsOpen() const {
    return m_state != nullptr;
}

const std::string& WorkingCopy::Target() const {
    return m_state->target;
}

const std::vector<unsigned char>& WorkingCopy::Original() const {
    return m_state->original;
}

std::FILE* WorkingCopy::Stream() {
    if (!m_state->stream) {
        m_state->stream = std::make_unique<sts::MemoryStream>(m_state->original);
    }
    return m_state->stream->get();
}

FileStatus WorkingCopy::Commit(DiskFlush& flush) {
    if (!m_state->stream) {
        return {};
    }
    std::vector<unsigned char> bytes;
    if (!m_state->stream->Take(bytes)) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    const std::vector<unsigned char>& original = m_state->original;
    if (bytes == original) {
        return {};
    }
    if (bytes.size() == original.size()) {
        std::size_t first = 0;
        while (bytes[first] == original[first]) {
            ++first;
        }
        std::size_t last = bytes.size() - 1;
        while (bytes[last] == original[last]) {
            --last;
        }
        if (static_cast<long>(first) / kPageSize == static_cast<long>(last) / kPageSize) {
            bool written = false;
            int error = 0;
            {
                const SignalHold hold;
                written = WriteAll(m_state->fd.get(), bytes.data() + first, last - first + 1,
                                   static_cast<long>(first));
                error = errno;
                // A write cut short is put back, so that the set is not left half changed.
                if (!written && !WriteAll(m_state->fd.get(), original.data() + first,
                                          last - first + 1, static_cast<long>(first))) {
                    return FileStatus::Failed(SystemReason(error), false);
                }
            }
            if (!written) {
                return FileStatus::Failed(SystemReason(error));
            }
            flush.Note(FolderOf(m_state->target));
            m_state->original = std::move(bytes);
            m_state->stream.reset();
            return {};
        }
    }
    if (m_state->status.st_nlink > 1) {
        return FileStatus::Failed("it has " + std::to_string(m_state->status.st_nlink) +
                                  " names (hard links), which replacing it would split");
    }
    FileStatus status =
        ReplaceWhole(m_state->target, bytes, &m_state->status, flush, m_state->replacement);
    if (status.ok) {
        m_state->original = std::move(bytes);
        m_state->stream.reset();
    }
    return status;
}

// --- New sets and plain reads
// ---------------------------------------------------------------------

FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     DiskFlush& flush, bool& replaced, int waitMs) {
    replaced = false;
    if (path.find('\0') != std::string::npos) {
        return FileStatus::Failed("the path holds a NUL byte");
    }
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left =
            std::max<int>(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  deadline - std::chrono::steady_clock::now())
                                                  .count()));
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) == 0) {
            // A set there already: it is replaced through its working copy, locked like any.
            FileStatus status;
            WorkingCopy copy = WorkingCopy::Open(target, status, left);
            if (!copy.IsOpen()) {
                return status;
            }
            if (copy.m_state->status.st_nlink > 1) {
                return FileStatus::Failed("it has " +
                                          std::to_string(copy.m_state->status.st_nlink) +
                                          " names (hard links), which replacing it would split");
            }
            status = ReplaceWhole(target, bytes, &copy.m_state->status, flush,
                                  copy.m_state->replacement);
            replaced = status.ok;
            return status;
        }
        if (errno != ENOENT) {
            return FileStatus::Failed(LastReason());
        }
        // No set yet: the file beside it is the lock, so that two jobs making it take turns.
        const std::string temporary = TemporaryPathFor(target);
        Descriptor lock(::open(temporary.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!lock.valid() && errno == ELOOP) {
            ::unlink(temporary.c_str());
            continue;
        }
        if (!lock.valid()) {
            return FileStatus::Failed(LastReason());
        }
        FileStatus status;
        if (!Lock(lock.get(), left, status)) {
            return status;
        }
        struct stat mine {};
        struct stat now {};
        if (::fstat(lock.get(), &mine) != 0 || ::lstat(temporary.c_str(), &now) != 0 ||
            !SameInode(mine, now) || ::lstat(target.c_str(), &existing) == 0) {
            continue;  // the job before made the set meanwhile
        }
        Descriptor held;
        return ReplaceWhole(target, bytes, nullptr, flush, held);
    }
}

FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes) {
    struct stat status {};
    std::string reason;
    Descriptor fd = OpenRegular(path, O_RDONLY, status, reason);
    if (!fd.valid()) {
        return FileStatus::Failed(reason);
    }
    if (!ReadAll(fd.get(), bytes)) {
        return FileStatus::Failed(LastReason());
    }
    return {};
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           SameInode(first, second);
}

std::string TemporaryPathFor(const std::string& target) {
    return target + kTemporarySuffix;
}

}  // namespace jobs
