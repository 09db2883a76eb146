// The zone-name rule and its texts.
#include "sts/ZoneNamePolicy.h"

#include "sts/Layout.h"

namespace sts {
namespace {

// The entry's bytes as the scan sees them, with the byte on either side.
std::string EntryBytes(int before, std::string_view zoneData, int after, std::string_view name) {
    std::string bytes;
    // A negative neighbour means the file has no byte there, so nothing is added and no pair can
    // form across that edge.
    if (before >= 0) {
        bytes += static_cast<char>(before);
    }
    // The length byte can be half of a pair too: a name of 67 characters gives "C", which pairs
    // with a ZoneData that begins with "W" whatever the name holds.
    bytes += static_cast<char>(name.size());
    bytes += zoneData;
    bytes += name;
    if (after >= 0) {
        bytes += static_cast<char>(after);
    }
    return bytes;
}

}  // namespace

// Never answers FormsMarker, since that depends on the bytes around the entry, which
// ChangesMarkerPairs and KeepsMarkers are given.
NameRefusal CheckZoneName(std::string_view name) {
    if (name.empty()) {
        return NameRefusal::Empty;
    }
    if (name.size() > static_cast<std::size_t>(kMaxNameLength)) {
        return NameRefusal::TooLong;
    }
    // The array has no terminating NUL, so the view below must be given its size.
    const char marker[] = {static_cast<char>(kMarkerFirst), static_cast<char>(kMarkerSecond)};
    if (name.find(std::string_view(marker, sizeof marker)) != std::string_view::npos) {
        return NameRefusal::HoldsMarker;
    }
    return NameRefusal::None;
}

long CountMarkerPairs(std::string_view bytes) {
    long pairs = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        pairs += bytes[i - 1] == static_cast<char>(kMarkerFirst) &&
                 bytes[i] == static_cast<char>(kMarkerSecond);
    }
    return pairs;
}

// Only the totals are compared, not where the pairs stand.
bool ChangesMarkerPairs(int before, std::string_view zoneData, int after, std::string_view oldName,
                        std::string_view newName) {
    return CountMarkerPairs(EntryBytes(before, zoneData, after, oldName)) !=
           CountMarkerPairs(EntryBytes(before, zoneData, after, newName));
}

// In C,C,W the first "C" begins a step, the second ends it unmatched, and the "W" then begins
// nothing, so the result is empty where CountMarkerPairs gives 1.
std::vector<long> ScanMarkers(std::string_view bytes) {
    std::vector<long> markers;
    bool inStep = false;  // the byte before was a "C" that began a step
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (inStep) {
            // The byte after a step's "C" ends the step, matched or not.
            if (byte == static_cast<char>(kMarkerSecond)) {
                markers.push_back(static_cast<long>(i) - 1);
            }
            inStep = false;
        } else {
            inStep = byte == static_cast<char>(kMarkerFirst);
        }
    }
    return markers;
}

bool KeepsMarkers(std::string_view before, std::string_view oldWindow, std::string_view newWindow,
                  std::string_view after) {
    // The window is scanned together with its neighbours because a step can begin in one part and
    // end in the next.
    const auto markersOf = [&](std::string_view window) {
        std::string bytes(before);
        bytes += window;
        bytes += after;
        return ScanMarkers(bytes);
    };
    const long start = static_cast<long>(before.size());
    const long oldEnd = start + static_cast<long>(oldWindow.size());
    const long shift = static_cast<long>(newWindow.size()) - static_cast<long>(oldWindow.size());
    std::vector<long> expected;
    for (const long marker : markersOf(oldWindow)) {
        if (marker >= start && marker < oldEnd) {
            return false;  // a marker inside what changes cannot be kept
        }
        // A "C" just before the window paired with the window's first "W" counts as before it, so
        // the new window must begin with "W" too. Past the window, replacing 10 bytes with 13
        // moves a marker expected at 20 to 23.
        expected.push_back(marker < start ? marker : marker + shift);
    }
    // Equality also rejects a marker that appears only with the new window.
    return markersOf(newWindow) == expected;
}

std::string RefusalText(NameRefusal refusal, std::string_view path, std::string_view consequence) {
    const std::string thePath = "The path " + std::string(path);
    std::string reason;
    switch (refusal) {
        case NameRefusal::None:
            return {};
        case NameRefusal::Empty:
            reason = "An empty path cannot be stored in a .sts file";
            break;
        case NameRefusal::TooLong:
            reason = thePath + " is longer than " + std::to_string(kMaxNameLength) + " characters";
            break;
        case NameRefusal::HoldsMarker:
            reason = thePath + " contains CW, which a .sts file cannot store";
            break;
        case NameRefusal::FormsMarker:
            reason =
                thePath + " would form CW with the bytes beside it, which a .sts file cannot store";
            break;
    }
    // The consequence brings its own closing punctuation, as none is added after it.
    return reason + ". " + std::string(consequence);
}

}  // namespace sts
