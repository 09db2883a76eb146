// Internal to the library: whether a new name in a zone entry would make or break a "CW" pair with
// the bytes around it, read through whatever holds the set's bytes.
#pragma once

#include <string>
#include <string_view>

#include "sts/Layout.h"
#include "sts/ZoneNamePolicy.h"

namespace sts::detail {

// True when storing text as the name of the entry at `entry`, in place of the oldLength bytes it
// names now, would make or break a "CW" pair with the bytes around it. byteAt(position) answers
// the byte there (0 to 255), or -1 outside the file.
template <typename ByteAt>
bool ChangesPairsAround(const ByteAt& byteAt, long entry, long oldLength, std::string_view text) {
    const int before = byteAt(entry - 1);
    std::string zoneData;
    std::string oldName;
    bool read = true;
    for (long at = entry + kNameLengthBytes; read && at < entry + kZoneEntryHeader + oldLength;
         ++at) {
        const int byte = byteAt(at);
        read = byte >= 0;
        (at < entry + kZoneEntryHeader ? zoneData : oldName).push_back(static_cast<char>(byte));
    }
    const long windowEnd = entry + kZoneEntryHeader + oldLength;
    const int after = byteAt(windowEnd);
    if (!read || ChangesMarkerPairs(before, zoneData, after, oldName, text)) {
        return true;
    }
    // The scan's own rule, over the entry and the bytes around it out to where its steps stop:
    // a name ending in "C" before a "C","W" takes that pair's "C" into its own step.
    std::string front;
    for (long at = entry - 1;; --at) {
        const int byte = byteAt(at);
        if (byte < 0) {
            break;
        }
        front.insert(front.begin(), static_cast<char>(byte));
        if (EndsScanSteps(static_cast<unsigned char>(byte)) && at < entry - 1) {
            break;
        }
    }
    std::string back;
    for (long at = windowEnd;; ++at) {
        const int byte = byteAt(at);
        if (byte < 0) {
            break;
        }
        back.push_back(static_cast<char>(byte));
        if (EndsScanSteps(static_cast<unsigned char>(byte))) {
            break;
        }
    }
    const std::string oldWindow = static_cast<char>(oldLength) + zoneData + oldName;
    const std::string newWindow = static_cast<char>(text.size()) + zoneData + std::string(text);
    return !KeepsMarkers(front, oldWindow, newWindow, back);
}

}  // namespace sts::detail
