// The input/output floors the benchmarks measure their jobs against.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

// Floors read in blocks of this size, as the library's scans do.
inline constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Reads the first `count` bytes of the file in 64 KiB blocks into `block`; answers the bytes read.
inline long ReadPrefix(std::FILE* file, long count, unsigned char* block) {
    std::fseek(file, 0, SEEK_SET);
    long read = 0;
    while (read < count) {
        const std::size_t want = std::min<long>(count - read, static_cast<long>(kBlockSize));
        const std::size_t got = std::fread(block, 1, want, file);
        if (got == 0) {
            break;
        }
        read += static_cast<long>(got);
    }
    return read;
}

// --- The physical floors: each file read once and written once, with plain system calls ------

// A folder held open, whose file system the floors flush to the disk as the jobs do.
class FlushFolder {
public:
    explicit FlushFolder(const std::string& path)
        : m_path(path), m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FlushFolder() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FlushFolder(const FlushFolder&) = delete;
    FlushFolder& operator=(const FlushFolder&) = delete;

    // One flush of the folder's whole file system (syncfs), as the jobs flush.
    bool Flush() const { return m_fd >= 0 && ::syncfs(m_fd) == 0; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd;
};

// Reads a whole open file from its start into bytes (64 KiB at a time).
inline bool ReadWhole(int fd, std::vector<unsigned char>& bytes) {
    bytes.clear();
    unsigned char block[kBlockSize];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
}

inline bool WriteWhole(int fd, const std::vector<unsigned char>& bytes) {
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

// Reads a whole file by its path into bytes: open, read, close.
inline bool ReadFileOnce(const std::string& path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool read = ReadWhole(fd, bytes);
    return ::close(fd) == 0 && read;
}

// The in-place floor: open the file, read it whole, write it back whole where it is, close. A
// batch of these is ended by one flush.
inline bool RewriteInPlace(const std::string& path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool done = ReadWhole(fd, bytes) && WriteWhole(fd, bytes);
    return ::close(fd) == 0 && done;
}

// Writes bytes into a new file made at path, which must not exist yet (create-exclusive).
inline bool WriteNewFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteWhole(fd, bytes);
    return ::close(fd) == 0 && written;
}

// The floor of a batch that makes whole new files: each is written whole before it has its name,
// one flush takes all their bytes to the disk, then each takes its name, and one more flush takes
// the names there. So each place holds its old file or the new one, never a part of it, and what
// the batch reports is on the disk, as the jobs promise. A file that replaces another is written
// under a name of its own beside it and renamed over it; one that may take only a name nothing
// has is written without a name in its folder (O_TMPFILE, held open) and linked in under it,
// the cheapest way here (a named file and a rename that replaces nothing cost more). Unlike the
// jobs, the floor keeps no chunks: two flushes a batch.
class NewFilesFloor {
public:
    // How the new files take their names: over whatever has them, or only where nothing has.
    enum Naming { Replacing, OnlyNew };

    explicit NewFilesFloor(Naming naming) : m_naming(naming) {}
    ~NewFilesFloor() { CloseAll(); }
    NewFilesFloor(const NewFilesFloor&) = delete;
    NewFilesFloor& operator=(const NewFilesFloor&) = delete;

    // Writes bytes into a new file that takes target's name at Commit. Past kMostOpen files held
    // open, a file that may take only a name nothing has is written under a name beside it too
    // (and renamed where nothing has the name), so that a batch of 100000 needs no more files
    // open than a process may have, and still two flushes.
    bool Write(const std::string& target, const std::vector<unsigned char>& bytes) {
        if (m_naming == Replacing || m_open >= kMostOpen) {
            m_targets.push_back({target, -1});
            return WriteNewFile(Beside(target), bytes);
        }
        const std::size_t slash = target.find_last_of('/');
        const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) {
            return false;
        }
        m_targets.push_back({target, fd});
        ++m_open;
        return WriteWhole(fd, bytes);
    }

    // Flushes, gives every file written since the last Commit its name, and flushes again.
    bool Commit(const FlushFolder& folder) {
        bool done = folder.Flush();
        for (const auto& [target, fd] : m_targets) {
            done = done && (fd < 0 ? ::rename(Beside(target).c_str(), target.c_str()) == 0
                                   : Link(fd, target));
        }
        CloseAll();
        return done && folder.Flush();
    }

private:
    static std::string Beside(const std::string& target) { return target + ".floor-new"; }

    // Links the nameless file in by its descriptor, or where the kernel allows that only to
    // privileged callers, through /proc.
    static bool Link(int fd, const std::string& target) {
        if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) {
            return true;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    void CloseAll() {
        for (const auto& [target, fd] : m_targets) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        m_targets.clear();
        m_open = 0;
    }

    static constexpr std::size_t kMostOpen = 768;
    Naming m_naming;
    std::size_t m_open = 0;
    std::vector<std::pair<std::string, int>> m_targets;  // with the nameless file's descriptor
};

// --- The floors of the jobs that only look: folders listed once, names asked after once ----------

// Lists the tree below root once, as any walk that finds files must: opendir and readdir of every
// folder, each entry told a folder or not by the type readdir gives (d_type; an lstat only where
// the file system gives none), no link followed. The paths of the entries whose names end in
// `suffix` (exactly) go into `matched` when it is given. Answers the entries met that are no
// folders, or -1 when a folder cannot be listed.
inline long ListTree(const std::string& root, std::string_view suffix = {},
                     std::vector<std::string>* matched = nullptr) {
    long entries = 0;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            return -1;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status;
                const std::string path = folder + "/" + entry->d_name;
                type = ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? DT_DIR
                                                                                      : DT_REG;
            }
            if (type == DT_DIR) {
                pending.push_back(folder + "/" + entry->d_name);
                continue;
            }
            ++entries;
            if (matched != nullptr && name.size() >= suffix.size() &&
                name.substr(name.size() - suffix.size()) == suffix) {
                matched->push_back(folder + "/" + entry->d_name);
            }
        }
        ::closedir(dir);
    }
    return entries;
}

// Asks once whether something is at path, as a look for a file must (one stat, links followed);
// answers whether there is.
inline bool StatOnce(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace bench
