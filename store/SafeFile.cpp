// The commit path on POSIX systems: flock for the lock, pread and pwrite on the set's descriptor,
// and a file beside the set renamed over it where one write cannot carry the change.
#include "store/Copy.h"
#include "store/CreateSet.h"
#include "store/NewFile.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <unordered_set>

#include "store/CommitPlan.h"
#include "store/PendingFile.h"
#include "sts/Stream.h"

namespace store {
namespace {

using detail::CommitPlan;
using detail::kLockPollMs;
using detail::kTemporarySuffix;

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
// reason, for a link to nothing. `status` is what lstat told of the path when it is no link
// (`known`), which spares asking again.
std::string FollowLinks(const std::string& path, std::string& reason, struct stat& status,
                        bool& known) {
    known = false;
    if (::lstat(path.c_str(), &status) != 0) {
        return path;  // the open that follows tells why
    }
    if (!S_ISLNK(status.st_mode)) {
        known = true;
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        reason = errno == ENOENT ? "it is a link to a file that does not exist" : LastReason();
        return {};
    }
    errno = 0;
    return resolved;
}

std::string FollowLinks(const std::string& path, std::string& reason) {
    struct stat status {};
    bool known = false;
    return FollowLinks(path, reason, status, known);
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

// Reads a whole file of `size` bytes from its start; a file that turns out longer is read on to
// its end.
bool ReadAll(int fd, long size, std::vector<unsigned char>& bytes) {
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got =
            ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        have += static_cast<std::size_t>(got);
        // A short read of a regular file is its end.
        if (got == 0 || have < bytes.size()) {
            bytes.resize(have);
            return true;
        }
    }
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

struct DiskFlush::State {
    std::map<dev_t, Descriptor> folders;  // one open folder for each file system written to

    // Notes a folder on the file system `device`; only the first of each is opened.
    void Note(dev_t device, const std::string& folder) {
        if (folders.count(device) > 0) {
            return;
        }
        Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid()) {
            folders.emplace(device, std::move(fd));
        }
    }
    void Note(const std::string& folder) {
        if (folder == lastFolder) {
            return;
        }
        struct stat status {};
        if (::stat(folder.c_str(), &status) == 0) {
            Note(status.st_dev, folder);
            lastFolder = folder;
        }
    }
    std::string lastFolder;  // the folder noted last, which a batch usually notes again

    // What a folder held when the batch first looked: every name, and the names that have a
    // temporary file beside them. Each folder is listed once per batch; null when it cannot be.
    struct Listing {
        std::unordered_set<std::string> names;
        std::unordered_set<std::string> withLeftover;
    };
    const Listing* ListingOf(const std::string& folder) {
        auto found = listings.find(folder);
        if (found == listings.end()) {
            DIR* dir = ::opendir(folder.c_str());
            if (dir == nullptr) {
                return nullptr;
            }
            Listing listing;
            const std::size_t suffix = std::strlen(kTemporarySuffix);
            while (const dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name.size() > suffix &&
                    name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0) {
                    listing.withLeftover.insert(name.substr(0, name.size() - suffix));
                }
                listing.names.insert(std::move(name));
            }
            ::closedir(dir);
            found = listings.emplace(folder, std::move(listing)).first;
        }
        return &found->second;
    }
    std::map<std::string, Listing> listings;  // by folder
};

namespace {

// The folder and the name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {FolderOf(path), path.substr(slash + 1)};
}

}  // namespace

DiskFlush::DiskFlush() : m_state(std::make_unique<State>()) {}
DiskFlush::~DiskFlush() = default;

void DiskFlush::Note(const std::string& folder) {
    m_state->Note(folder);
}

bool DiskFlush::MayHoldLeftover(const std::string& path) {
    const auto [folder, name] = SplitPath(path);
    const State::Listing* listing = m_state->ListingOf(folder);
    return listing == nullptr || listing->withLeftover.count(name) > 0;
}

bool DiskFlush::MayExist(const std::string& path) {
    const auto [folder, name] = SplitPath(path);
    const State::Listing* listing = m_state->ListingOf(folder);
    return listing == nullptr || listing->names.count(name) > 0;
}

void DiskFlush::Note(unsigned long long device, const std::string& folder) {
    m_state->Note(static_cast<dev_t>(device), folder);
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
    // Locked before it is written, so that once renamed into place it is the set this job holds:
    // a job that waited for the old file finds it gone and waits again, for this one. (Making a
    // new set the long way, the caller holds this file's lock already through another handle.)
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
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
    flush.Note(status.st_dev, FolderOf(target));
    // The new file stays locked until the job lets go of the set.
    held = std::move(fd);
    return {};
}

}  // namespace

// --- WorkingCopy ---------------------------------------------------------------------------------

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

WorkingCopy WorkingCopy::Open(const std::string& path, FileStatus& status, int waitMs,
                              DiskFlush* batch, bool rehearsal) {
    status = {};
    WorkingCopy copy;
    if (path.find('\0') != std::string::npos) {
        status = FileStatus::Failed("the path holds a NUL byte");
        return copy;
    }
    // The path is opened as it stands unless it is a link, which is followed to the file it
    // names. A FIFO or a device opens at once without blocking, and is refused below.
    std::string target = path;
    int noFollow = O_NOFOLLOW;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        auto state = std::make_unique<State>();
        state->fd.Reset(
            ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
        if (!state->fd.valid() && errno == ELOOP && noFollow != 0) {
            std::string reason;
            target = FollowLinks(path, reason);
            if (target.empty()) {
                status = FileStatus::Failed(reason);
                return copy;
            }
            noFollow = 0;
            continue;
        }
        if (!state->fd.valid()) {
            const int error = errno;
            struct stat kind {};
            status = FileStatus::Failed(error != ENOENT && ::stat(target.c_str(), &kind) == 0 &&
                                                !S_ISREG(kind.st_mode)
                                            ? KindReason(kind.st_mode)
                                            : SystemReason(error));
            return copy;
        }
        state->target = target;
        if (!Lock(state->fd.get(), detail::MillisecondsLeft(deadline), status)) {
            return copy;
        }
        if (::fstat(state->fd.get(), &state->status) != 0 || !S_ISREG(state->status.st_mode)) {
            status = FileStatus::Failed(KindReason(state->status.st_mode));
            return copy;
        }
        // The job before may have renamed a new file over the set while this one waited: the
        // lock is then on a file that no longer has a name, and the set is opened again.
        if (state->status.st_nlink == 0) {
            continue;
        }
        // What a killed job left beside the set goes; the lock says no job is writing it now.
        if (!rehearsal && (batch == nullptr || batch->MayHoldLeftover(target))) {
            ::unlink(TemporaryPathFor(target).c_str());
        }
        if (!ReadAll(state->fd.get(), static_cast<long>(state->status.st_size), state->original)) {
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

unsigned long long WorkingCopy::Links() const {
    return m_state->status.st_nlink;
}

std::FILE* WorkingCopy::Stream() {
    if (!m_state->stream) {
        m_state->stream = std::make_unique<sts::MemoryStream>(m_state->original);
    }
    return m_state->stream->get();
}

bool WorkingCopy::Bytes(std::vector<unsigned char>& bytes) {
    if (!m_state->stream) {
        bytes = m_state->original;
        return true;
    }
    return m_state->stream->Take(bytes);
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
    const CommitPlan plan = detail::PlanCommit(original, bytes);
    if (plan.kind == CommitPlan::Nothing) {
        return {};
    }
    if (plan.kind == CommitPlan::InPlace) {
        const long offset = static_cast<long>(plan.first);
        bool written = false;
        int error = 0;
        {
            const SignalHold hold;
            written = WriteAll(m_state->fd.get(), bytes.data() + plan.first, plan.count, offset);
            error = errno;
            // A write cut short is put back, so that the set is not left half changed.
            if (!written &&
                !WriteAll(m_state->fd.get(), original.data() + plan.first, plan.count, offset)) {
                return FileStatus::Failed(SystemReason(error), false);
            }
        }
        if (!written) {
            return FileStatus::Failed(SystemReason(error));
        }
        flush.Note(m_state->status.st_dev, FolderOf(m_state->target));
        m_state->original = std::move(bytes);
        m_state->stream.reset();
        return {};
    }
    if (m_state->status.st_nlink > 1) {
        return FileStatus::Failed(detail::HardLinksReason(m_state->status.st_nlink));
    }
    FileStatus status =
        ReplaceWhole(m_state->target, bytes, &m_state->status, flush, m_state->replacement);
    if (status.ok) {
        // The new file is the set from now on: a later commit of this copy goes to it.
        m_state->fd = std::move(m_state->replacement);
        ::fstat(m_state->fd.get(), &m_state->status);
        m_state->original = std::move(bytes);
        m_state->stream.reset();
    }
    return status;
}

// --- New sets and plain reads -------------------------------------------------------------------

namespace {

// Removes what a killed job may have left beside a set just made.
void RemoveLeftover(const std::string& target, DiskFlush& flush) {
    if (flush.MayHoldLeftover(target)) {
        ::unlink(TemporaryPathFor(target).c_str());
    }
}

}  // namespace

FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     DiskFlush& flush, bool& replaced, int waitMs, bool probablyNew) {
    replaced = false;
    if (path.find('\0') != std::string::npos) {
        return FileStatus::Failed("the path holds a NUL byte");
    }
#ifdef O_TMPFILE
    // Linking in fails where anything (a set, a link) has the name; the long way then takes over.
    if (FileStatus made; probablyNew && detail::MakeNamedOnce(path, bytes, flush, made)) {
        if (made.ok) {
            RemoveLeftover(path, flush);
        }
        return made;
    }
#endif
    std::string reason;
    struct stat existing {};
    bool known = false;
    const std::string target = FollowLinks(path, reason, existing, known);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    // What FollowLinks found serves the first round: a path that is no link, or nothing there.
    bool looked = known || errno == ENOENT;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int left = detail::MillisecondsLeft(deadline);
        const bool there = looked ? known : ::lstat(target.c_str(), &existing) == 0;
        if (!looked && !there && errno != ENOENT) {
            return FileStatus::Failed(LastReason());
        }
        looked = false;
        if (there) {
            // A set there already: it is replaced through its working copy, locked like any.
            FileStatus status;
            WorkingCopy copy = WorkingCopy::Open(target, status, left);
            if (!copy.IsOpen()) {
                return status;
            }
            if (copy.m_state->status.st_nlink > 1) {
                return FileStatus::Failed(detail::HardLinksReason(copy.m_state->status.st_nlink));
            }
            status = ReplaceWhole(target, bytes, &copy.m_state->status, flush,
                                  copy.m_state->replacement);
            replaced = status.ok;
            return status;
        }
        const std::string temporary = TemporaryPathFor(target);
#ifdef O_TMPFILE
        // No set yet: the bytes go into a file without a name in the set's folder, which gets
        // the set's name only once written whole, and only if no set has appeared meanwhile (a
        // kill before that leaves nothing behind).
        if (FileStatus made; detail::MakeNamedOnce(target, bytes, flush, made)) {
            if (made.ok) {
                RemoveLeftover(target, flush);
            }
            return made;
        }
        if (::lstat(target.c_str(), &existing) == 0) {
            continue;  // made meanwhile: replaced like any set
        }
#endif
        // No set yet, and no nameless files here: the file beside it is the lock, so that two
        // jobs making it take turns.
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

}  // namespace store
