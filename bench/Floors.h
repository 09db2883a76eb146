// The input/output floors the benchmarks measure their jobs against.
#pragma once

#include <algorithm>
#include <cstdio>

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

}  // namespace bench
