// The commit path's system calls on POSIX systems that open and look: open with O_NOFOLLOW and
// O_TMPFILE, flock, fstat and lstat, realpath, the folder listing and the signal mask. The reads,
// writes and names are in PosixFiles.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "store/CommitPlan.h"
#include "store/PosixSystem.h"

namespace store::detail {

// Wraps the POSIX calls that open, lock and look at files, so that callers meet File, FileInfo and
// SystemError instead of descriptors, stat buffers and errno. A failing open comes back as an
// invalid File; the other calls mostly return false, and the error is taken from errno straight
// after the call, before another can overwrite it. OpenToChange and OpenToRead share OpenRegular,
// while Stat and LookAt share InfoFrom, so an open file and a path are described alike. With this
// constant false, ReplaceWhole skips its FlushFile and only notes the device and folder in its
// DiskFlush.
const bool kFlushEachFile = false;

namespace {

Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return Kind::Regular;
    }
    if (S_ISDIR(mode)) {
        return Kind::Folder;
    }
    if (S_ISLNK(mode)) {
        return Kind::Link;
    }
    if (S_ISFIFO(mode)) {
        return Kind::Pipe;
    }
    if (S_ISSOCK(mode)) {
        return Kind::Socket;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return Kind::Device;
    }
    return Kind::Other;
}

// The time is the modification time in nanoseconds: 2 s and 5 ns give 2000000005. The mask drops
// the file type, already told by kind, and keeps the permission, set-id and sticky bits: 0100644
// becomes 0644.
FileInfo InfoFrom(const struct stat& status) {
    FileInfo info;
    info.kind = KindOf(status.st_mode);
    info.device = status.st_dev;
    info.inode = status.st_ino;
    info.size = status.st_size;
    info.changedNs =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    info.links = status.st_nlink;
    info.mode = status.st_mode & 07777;
    info.owner = status.st_uid;
    info.group = status.st_gid;
    return info;
}

// Opens path with flags that never wait on a FIFO or a device. On a failure other than a missing
// name, a look at what has the name tells its kind.
File OpenRegular(const std::string& path, int flags, SystemError& error) {
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one. O_CLOEXEC
    // keeps the descriptor from programs started later, where an inherited copy would hold a flock
    // lock after this process closed its own.
    File file(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.valid()) {
        return file;
    }
    error = LastError();
    // ELOOP speaks of a link at the name only when O_NOFOLLOW was asked for; without it, the
    // system gave up on a chain of links. LastError only reads errno, so it is still the open's
    // here.
    error.link = errno == ELOOP && (flags & O_NOFOLLOW) != 0;
    struct stat kind {};
    // errno is tested before stat runs, since stat may change it. A failed look leaves `there` as
    // it was, and OpenReason then falls back on the system's words.
    if (errno != ENOENT && !error.link && ::stat(path.c_str(), &kind) == 0) {
        error.there = KindOf(kind.st_mode);
    }
    return {};
}

}  // namespace

std::string Reason(const SystemError& error) {
    return std::strerror(static_cast<int>(error.code));
}

// Closing the old descriptor also drops a flock lock held through it, unless a duplicate is open.
// native must not be the descriptor already held: it would be closed and then kept.
void File::Reset(std::intptr_t native) {
    if (m_native != kNone) {
        ::close(static_cast<int>(m_native));
    }
    m_native = native;
}

// Returns the soft limit in force after the attempt. Soft 1024 with hard 524288 gives 4096, with
// hard 2048 it gives 2048; a soft limit of 8192 is left alone and returned. If setrlimit refuses,
// the old soft limit is the answer, and an unlimited one is told as 4096.
std::size_t OpenFileLimit() {
    // The soft limit is raised as far as the hard one allows, up to what a chunk could use: the
    // programs wait on no descriptor with select(), which the soft limit's default protects.
    static constexpr rlim_t kWanted = 4096;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kWanted) {
        const rlim_t raised =
            limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(kWanted, limit.rlim_max);
        if (raised > limit.rlim_cur) {
            struct rlimit wanted = limit;
            wanted.rlim_cur = raised;
            if (::setrlimit(RLIMIT_NOFILE, &wanted) == 0) {
                limit.rlim_cur = raised;
            }
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? kWanted : static_cast<std::size_t>(limit.rlim_cur);
}

// Once the signal is ignored, a write past the file size limit returns EFBIG instead of ending the
// process. The setting holds for the whole process.
void WritesPastTheSizeLimitFail() {
    ::signal(SIGXFSZ, SIG_IGN);
}

// Blocks these signals for the calling thread only. One that arrives meanwhile stays pending until
// the mask is restored, so it cannot end the job through this thread between the write and the
// rename in ReplaceWhole.
SignalHold::SignalHold() {
    // m_previous is raw storage for the old mask, so it must be large enough for the system's
    // sigset_t.
    static_assert(sizeof(sigset_t) <= sizeof m_previous);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE}) {
        sigaddset(&held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(m_previous));
}

// Puts back the saved mask rather than unblocking the list, so an inner hold that ends leaves an
// outer one in force. It must run on the thread that made the hold, as masks belong to threads.
SignalHold::~SignalHold() {
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(m_previous), nullptr);
}

// --- Opening -------------------------------------------------------------------------------------

File OpenToChange(const std::string& path, bool followLinks, SystemError& error) {
    return OpenRegular(path, O_RDWR | (followLinks ? 0 : O_NOFOLLOW), error);
}

File OpenToRead(const std::string& path, SystemError& error) {
    // A folder or a FIFO opens without error for reading, so a valid File does not yet mean a
    // regular file: callers check the kind with Stat.
    return OpenRegular(path, O_RDONLY, error);
}

std::string BesideName(const std::string&) {
    return RandomTemporaryName();
}

File MakeBeside(const std::string& path, SystemError& error) {
    // O_EXCL makes the open fail with EEXIST, told as error.exists, when anything has the name, a
    // link included. Mode 0600 keeps other users out of the new file from its first moment.
    File file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

File OpenFolder(const std::string& folder, SystemError& error) {
    File file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

// The file has no name and vanishes when closed unless it is linked into a folder first. O_EXCL is
// left out because with O_TMPFILE it would forbid that link.
File MakeNameless(const std::string& folder, unsigned mode, SystemError& error) {
#ifdef O_TMPFILE
    File file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (!file.valid()) {
        error = LastError();
        // The folder's file system makes no nameless files, or the system knows no such open.
        error.unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    }
    return file;
#else
    (void)folder;
    (void)mode;
    error = {};
    error.unsupported = true;
    return {};
#endif
}

// Like MakeBeside, but with the caller's mode, from which the process's umask still takes bits.
File MakeNew(const std::string& path, unsigned mode, SystemError& error) {
    File file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     static_cast<mode_t>(mode)));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

// --- Locks and looks -----------------------------------------------------------------------------

bool TryLock(File& file, SystemError& error) {
    // The lock belongs to this open of the file, so a second open in the same process is refused
    // too. It ends when the file is closed.
    if (::flock(Fd(file), LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    error = LastError();
    // An interrupted call counts as busy, so a caller that waits on busy simply tries again.
    error.busy = errno == EWOULDBLOCK || errno == EINTR;
    return false;
}

bool Stat(File& file, FileInfo& info, SystemError& error) {
    struct stat status {};
    if (::fstat(Fd(file), &status) != 0) {
        error = LastError();
        return false;
    }
    info = InfoFrom(status);
    return true;
}

bool LookAt(const std::string& path, bool followLinks, FileInfo& info, SystemError& error) {
    struct stat status {};
    if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) {
        error = LastError();
        return false;
    }
    info = InfoFrom(status);
    return true;
}

// Judges the mode bits alone, not what this user may do: 0444 and 0555 are read-only, 0464 is not,
// as the group may write.
bool MarkedReadOnly(const FileInfo& info) {
    return (info.mode & 0222) == 0;
}

bool ResolveLinks(const std::string& path, std::string& resolved, SystemError& error) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
        error = LastError();
        return false;
    }
    resolved = buffer;
    return true;
}

// Splits at the last slash: "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b"
// gives "." and "b", so the folder part can be opened as it stands.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool ListEntries(const std::string& folder, std::vector<store::FolderEntry>& entries,
                 SystemError& error) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        error = LastError();
        return false;
    }
    using EntryKind = store::FolderEntry::Kind;
    // readdir returns null both at the end and on a failure; only errno tells them apart, so it
    // must be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        EntryKind kind = EntryKind::Other;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // The file system gives no kinds in its listings: the entry is asked, as it is.
            struct stat status {};
            if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISDIR(status.st_mode)   ? DT_DIR
                       : S_ISREG(status.st_mode) ? DT_REG
                       : S_ISLNK(status.st_mode) ? DT_LNK
                                                 : DT_UNKNOWN;
            }
        }
        kind = type == DT_DIR   ? EntryKind::Folder
               : type == DT_REG ? EntryKind::Regular
               : type == DT_LNK ? EntryKind::Link
                                : EntryKind::Other;
        entries.push_back({std::string(name), kind});
        errno = 0;
    }
    // Kept before closedir, which may change errno, and put back below for LastError. Entries
    // listed before the failure stay in the vector.
    const int failed = errno;
    ::closedir(dir);
    if (failed != 0) {
        errno = failed;
        error = LastError();
        return false;
    }
    return true;
}

// Adds to names without clearing it, and unlike ListEntries keeps "." and "..".
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

}  // namespace store::detail
