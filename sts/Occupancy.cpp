// The occupancy routines: empty keygroups and the tail flag.
#include "sts/Occupancy.h"

#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/ZoneWalk.h"

namespace sts {
namespace {

int KeygroupIsEmpty(const detail::Source& source, int keygroup) {
    if (keygroup < 1) {
        return 0;
    }
    // One walk answers all four zones: each entry is found from the ones before it.
    long position = detail::FindKeygroup(source, keygroup);
    for (int zone = 1; zone <= kZonesPerKeygroup; ++zone) {
        // A NameLength other than 0 settles the answer, so later zones are not read.
        if (detail::ByteAt(source, position) != 0) {
            return 0;
        }
        // Only an entry with NameLength 0 gets here, so no name bytes need skipping and the next
        // entry is 4 bytes on: zone 3 is read at list start + 8.
        position += kZoneEntryHeader;
    }
    return 1;
}

}  // namespace

int KeygroupIsEmpty(std::FILE* file, int keygroup) {
    return KeygroupIsEmpty(detail::Source(file), keygroup);
}

int CountEmptyKeygroups(std::FILE* file) {
    const detail::Source source(file);
    const int count = detail::ReadKeygroupCount(source);
    int empty = 0;
    // Ascending order makes the first hit the lowest number; a count of 0 skips the loop and
    // answers 0.
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        empty += KeygroupIsEmpty(source, keygroup);
    }
    return empty;
}

int FindEmptyKeygroup(std::FILE* file) {
    const detail::Source source(file);
    const int count = detail::ReadKeygroupCount(source);
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        if (KeygroupIsEmpty(source, keygroup) == 1) {
            return keygroup;
        }
    }
    return 0;
}

int SetTailFlag(std::FILE* file, int keygroup, int tailPosition, int mode) {
    const detail::Source source(file);
    // Tested before the mode, so a keygroup or position out of range answers 0 even when the mode
    // is unknown.
    if (tailPosition < 1 || !detail::IsCountedKeygroup(source, keygroup)) {
        return 0;
    }
    int byte;
    if (mode == kTailModeClear) {
        byte = 0x00;
    } else if (mode == kTailModeSet) {
        byte = 0x01;
    } else {
        // Leaves before the zone walk, so an unknown mode succeeds without the tail being located.
        return 1;
    }
    const long tail = detail::LocateTail(source, keygroup);
    if (tail < 0) {
        return 0;
    }
    // Positions count from 1, hence the - 1: TailFlag, position 2, is written at tail + 1.
    return detail::WriteByteAt(source, tail + tailPosition - 1, byte) ? 1 : 0;
}

}  // namespace sts
