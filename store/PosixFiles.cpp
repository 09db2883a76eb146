// The commit path's system calls on POSIX systems that read, write and name files: pread and
// pwrite, ftruncate, fsync and syncfs, fchown and fchmod, unlink, rename, renameat2 and linkat.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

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

KeepStep Keep(File& file, const std::string&, const FileInfo& now, const FileInfo& keep,
              SystemError& error) {
    if ((now.owner != keep.owner || now.group != keep.group) &&
        ::fchown(Fd(file), keep.owner, keep.group) != 0) {
        error = LastError();
        return KeepStep::Owner;
    }
    if (::fchmod(Fd(file), static_cast<mode_t>(keep.mode)) != 0) {
        error = LastError();
        return KeepStep::Mode;
    }
    return KeepStep::Kept;
}

// --- Names ---------------------------------------------------------------------------------------

void Remove(const std::string& path) {
    ::unlink(path.c_str());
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
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = LastError();
        return false;
    }
    ::unlink(from.c_str());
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
