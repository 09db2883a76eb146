// The input/output floors the benchmarks measure their jobs against.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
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
        : m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FlushFolder() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FlushFolder(const FlushFolder&) = delete;
    FlushFolder& operator=(const FlushFolder&) = delete;

    // One flush of the folder's whole file system, as a job ends its batch.
    bool Flush() const { return m_fd >= 0 && ::syncfs(m_fd) == 0; }

private:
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

// The in-place floor: open the file, read it whole, write it back whole where it is, close.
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

// The replacing floor: bytes written into a new file beside path, renamed over it.
inline bool ReplaceBeside(const std::string& path, const std::vector<unsigned char>& bytes) {
    const std::string beside = path + ".floor-tmp";
    return WriteNewFile(beside, bytes) && ::rename(beside.c_str(), path.c_str()) == 0;
}

}  // namespace bench
