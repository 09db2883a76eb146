// Internal to the library: small stream helpers and the walk over a keygroup's zone entries.
#pragma once

#include <cstdio>

namespace sts::detail {

// The byte at an absolute position (0 to 255), or -1 past the end of the file or on error.
int ByteAt(std::FILE* file, long position);

// Overwrites one existing byte and flushes it; false when it lies beyond the end or fails.
bool WriteByteAt(std::FILE* file, long position, int value);

// One zone entry as the walk finds it: where its NameLength byte stands and what it holds
// (-1 when it lies beyond the end of the file).
struct ZoneEntry {
    long listStart;  // where the keygroup's zone name list begins
    long position;
    int nameLength;
};

// Walks keygroup k's zone name list from its marker over zones 1 to `zone`, stepping over each
// entry's NameLength, ZoneData and name, and answers zone `zone`'s entry. Once a NameLength lies
// beyond the end of the file, every later one does too.
ZoneEntry LocateZone(std::FILE* file, int keygroup, int zone);

// Position of the first byte of keygroup k's zone list tail, or -1 when a NameLength of the walk
// over the four zones cannot be read.
long LocateTail(std::FILE* file, int keygroup);

// True when k names a keygroup the count byte promises: 1 to KeygroupCount.
bool IsCountedKeygroup(std::FILE* file, int keygroup);

}  // namespace sts::detail
