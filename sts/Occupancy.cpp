// The occupancy routines: empty keygroups and the tail flag.
#include "sts/Occupancy.h"

#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/ZoneWalk.h"

namespace sts {

int KeygroupIsEmpty(std::FILE* file, int keygroup) {
    if (keygroup < 1) {
        return 0;
    }
    // One walk answers all four zones: each entry is found from the ones before it.
    long position = FindKeygroup(file, keygroup);
    for (int zone = 1; zone <= kZonesPerKeygroup; ++zone) {
        if (detail::ByteAt(file, position) != 0) {
            return 0;
        }
        position += kZoneEntryHeader;
    }
    return 1;
}

int CountEmptyKeygroups(std::FILE* file) {
    const int count = ReadKeygroupCount(file);
    int empty = 0;
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        empty += KeygroupIsEmpty(file, keygroup);
    }
    return empty;
}

int FindEmptyKeygroup(std::FILE* file) {
    const int count = ReadKeygroupCount(file);
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        if (KeygroupIsEmpty(file, keygroup) == 1) {
            return keygroup;
        }
    }
    return 0;
}

int SetTailFlag(std::FILE* file, int keygroup, int tailPosition, int mode) {
    if (tailPosition < 1 || !detail::IsCountedKeygroup(file, keygroup)) {
        return 0;
    }
    int byte;
    if (mode == kTailModeClear) {
        byte = 0x00;
    } else if (mode == kTailModeSet) {
        byte = 0x01;
    } else {
        return 1;
    }
    const long tail = detail::LocateTail(file, keygroup);
    if (tail < 0) {
        return 0;
    }
    return detail::WriteByteAt(file, tail + tailPosition - 1, byte) ? 1 : 0;
}

}  // namespace sts
