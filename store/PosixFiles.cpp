// The commit path's system calls on POSIX systems that read, write and name files: pread and
// pwrite, ftruncate, fsync and syncfs, fchown, fchmod, extended attributes and file flags, unlink,
// rename, renameat2 and linkat.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/xattr.h>
#endif
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "store/PosixSystem.h"

namespace store::detail {

// --- Reading and writing -------------------------------------------------------------------------

bool ReadAll(File& file, long long sizeHint, std::vector<unsigned char>& bytes,
             SystemError& error) {
    bytes.resize(static_cast<std::size_t>(sizeHint) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got =
            ::pread(Fd(file), bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = LastError();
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

long long ReadSome(File& file, unsigned char* buffer, std::size_t size, SystemError& error) {
    for (;;) {
        const ssize_t got = ::read(Fd(file), buffer, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = LastError();
        }
        return got;
    }
}

long long ReadAt(File& file, unsigned char* buffer, std::size_t size, long long offset,
                 SystemError& error) {
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got = ::pread(Fd(file), buffer + have, size - have,
                                    static_cast<off_t>(offset + static_cast<long long>(have)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = LastError();
            return -1;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(have);
}

bool WriteAt(File& file, const unsigned char* bytes, std::size_t count, long long offset,
             SystemError& error) {
    while (count > 0) {
        const ssize_t written = ::pwrite(Fd(file), bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            error = LastError();
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

bool Truncate(File& file, SystemError& error) {
    if (::ftruncate(Fd(file), 0) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

bool FlushFile(File& file, SystemError& error) {
    if (::fsync(Fd(file)) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

bool FlushFileSystem(File& folder, SystemError& error) {
#ifdef __linux__
    const bool flushed = ::syncfs(Fd(folder)) == 0;
#else
    const bool flushed = ::fsync(Fd(folder)) == 0;
    ::sync();
#endif
    if (!flushed) {
        error = LastError();
    }
    return flushed;
}

namespace {

#ifdef __linux__
// The file flags a replacement carries: those the file's owner may set (chattr), not the ones
// only a privileged job may (immutable, append only), which would stop the job first anyway.
constexpr unsigned kCarriedFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_DIRSYNC_FL |
                                   FS_COMPR_FL | FS_NOCOMP_FL | FS_SECRM_FL | FS_UNRM_FL |
                                   FS_PROJINHERIT_FL;

// The names of the file's extended attributes; false when they cannot be listed.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;  // none on this file system: nothing to carry
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue;  // one was added meanwhile
        }
        if (got < 0) {
            return false;
        }
        list.resize(static_cast<std::size_t>(got));
        break;
    }
    for (std::size_t at = 0; at < list.size();) {
        std::string name(list.data() + at);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got =
            size == 0 ? 0 : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// Gives `to` every extended attribute of `from` that it does not hold already with the same value.
// The ACL among them is given after the mode, so that its mask stays as it was.
KeepStep CarryAttributes(int from, int to, SystemError& error, std::string& what) {
    std::vector<std::string> names;
    if (!AttributeNames(from, names)) {
        error = LastError();
        what = "(the list of them)";
        return KeepStep::ExtendedAttribute;
    }
    for (const std::string& name : names) {
        std::vector<char> value;
        std::vector<char> already;
        if (!AttributeValue(from, name, value)) {
            if (errno == ENODATA) {
                continue;  // removed meanwhile
            }
            error = LastError();
            what = name;
            return KeepStep::ExtendedAttribute;
        }
        if (AttributeValue(to, name, already) && already == value) {
            continue;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            error = LastError();
            what = name;
            return KeepStep::ExtendedAttribute;
        }
    }
    return KeepStep::Kept;
}

KeepStep CarryFlags(int from, int to, SystemError& error) {
    unsigned flags = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &flags) != 0) {
        return KeepStep::Kept;  // a file system without flags: nothing to carry
    }
    unsigned now = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &now) != 0) {
        now = 0;
    }
    const unsigned wanted = (now & ~kCarriedFlags) | (flags & kCarriedFlags);
    if (wanted == now) {
        return KeepStep::Kept;
    }
    if (::ioctl(to, FS_IOC_SETFLAGS, &wanted) != 0) {
        error = LastError();
        return KeepStep::Flags;
    }
    return KeepStep::Kept;
}
#endif

}  // namespace

KeepStep Keep(File& file, const std::string&, const FileInfo& now, const FileInfo& keep, File* from,
              SystemError& error, std::string& what) {
    if ((now.owner != keep.owner || now.group != keep.group) &&
        ::fchown(Fd(file), keep.owner, keep.group) != 0) {
        error = LastError();
        return KeepStep::Owner;
    }
#ifdef __linux__
    // A new file takes the folder's default ACL, which the set may not have had.
    static constexpr char kAccessAcl[] = "system.posix_acl_access";
    if (from != nullptr && ::fgetxattr(Fd(*from), kAccessAcl, nullptr, 0) < 0 &&
        (errno == ENODATA || errno == ENOTSUP) &&
        ::fgetxattr(Fd(file), kAccessAcl, nullptr, 0) >= 0 &&
        ::fremovexattr(Fd(file), kAccessAcl) != 0) {
        error = LastError();
        what = kAccessAcl;
        return KeepStep::ExtendedAttribute;
    }
#endif
    // A change of owner clears the set-user and set-group bits, so the mode is looked at anew;
    // where it is already right nothing is asked, as file systems without modes refuse to.
    struct stat after {};
    const unsigned mode = ::fstat(Fd(file), &after) == 0 ? (after.st_mode & 07777) : ~0U;
    if (mode != keep.mode && ::fchmod(Fd(file), static_cast<mode_t>(keep.mode)) != 0) {
        error = LastError();
        return KeepStep::Mode;
    }
#ifdef __linux__
    // The set's own ACL (and every other extended attribute) comes after the mode, whose group
    // bits it then holds as its mask, as the set did.
    if (from != nullptr) {
        if (const KeepStep step = CarryAttributes(Fd(*from), Fd(file), error, what);
            step != KeepStep::Kept) {
            return step;
        }
        return CarryFlags(Fd(*from), Fd(file), error);
    }
#else
    (void)from;
    (void)what;
#endif
    return KeepStep::Kept;
}

// --- Names ---------------------------------------------------------------------------------------

void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

void RemoveIfAbandoned(const std::string& path, long long beforeNs) {
    File file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(Fd(file), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_nlink != 1 ||
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec >=
            beforeNs) {
        return;
    }
    // A job that is alive holds the lock on the file it writes.
    if (::flock(Fd(file), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
        named.st_ino == status.st_ino) {
        ::unlink(path.c_str());
    }
}

long long NowNs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void CloseAndRemove(File& file, const std::string& path) {
    ::unlink(path.c_str());
    file.Reset();
}

void LetGoBeforeReplacing(File&) {}

bool RenameOver(const std::string& from, const std::string& to, bool, SystemError& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to, SystemError& error) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        error = LastError();
        return false;
    }
#endif
    // No renaming without replacing here: a second name that fails where one is taken, and the
    // first one removed.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        error = LastError();
        return false;
    }
    // Nor hard links (FAT, exFAT): the name is taken by an empty file made only where nothing has
    // it, which the file then replaces. Between the two an empty file has the name for a moment.
    File placeholder(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!placeholder.valid()) {
        error = LastError();
        return false;
    }
    placeholder.Reset();  // closed first: some FUSE file systems hide a file replaced while open
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = LastError();
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool LinkNameless(File& file, const std::string& path, SystemError& error) {
#ifdef O_TMPFILE
    // Linking the descriptor itself spares the walk through /proc; kernels that allow it only to
    // privileged callers answer ENOENT, and are not asked again once the way through /proc has
    // worked instead.
    static std::atomic<bool> descriptorRefused{false};
    if (!descriptorRefused.load(std::memory_order_relaxed)) {
        if (::linkat(Fd(file), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
        if (errno != ENOENT && errno != EPERM) {
            error = LastError();
            return false;
        }
    }
    const std::string self = "/proc/self/fd/" + std::to_string(Fd(file));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = LastError();
        return false;
    }
    descriptorRefused.store(true, std::memory_order_relaxed);
    return true;
#else
    (void)file;
    (void)path;
    errno = ENOENT;
    error = LastError();
    return false;
#endif
}

}  // namespace store::detail
