// The "CW" counting rule read one byte at a time, as the format defines it: what the scans of
// sts/Access.h are checked against, by the tests and by the fuzz target.
#pragma once

#include <cstdint>
#include <vector>

namespace ststest {

// Where keygroup k's zone list starts (the byte after the (k + 1)th pair, the tag's pair being
// the first), or the file length when there are not that many pairs.
inline long ReferenceFindKeygroup(const std::vector<std::uint8_t>& bytes, int k) {
    std::size_t i = 0;
    long found = 0;
    while (i < bytes.size()) {
        if (bytes[i++] != 'C' || i >= bytes.size()) {
            continue;
        }
        if (bytes[i++] == 'W' && ++found == static_cast<long>(k) + 1) {
            return static_cast<long>(i);
        }
    }
    return static_cast<long>(bytes.size());
}

}  // namespace ststest
