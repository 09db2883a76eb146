// What a zone name may hold, and why one is refused: the one rule every job that stores a path
// follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sts {

enum class NameRefusal {
    None,
    Empty,        // it would leave the zone looking empty
    TooLong,      // NameLength holds at most 255
    HoldsMarker,  // a "CW" in the name would count as a keygroup marker
    FormsMarker,  // the name would make or break a "CW" with the bytes beside it
};

// Why a name cannot be stored, judged on the name alone (empty, too long, holding "CW" — in that
// order), or None.
NameRefusal CheckZoneName(std::string_view name);

// Number of "C" directly followed by "W" in bytes.
long CountMarkerPairs(std::string_view bytes);

// True when a zone entry would hold a different number of "C","W" pairs with newName as its name
// than with oldName: counted over the byte before the entry, NameLength, ZoneData, the name and
// the byte after it (`before` and `after` are -1 where the file has no byte). Every later
// keygroup would be renumbered, as surely as by a "CW" inside the name.
bool ChangesMarkerPairs(int before, std::string_view zoneData, int after, std::string_view oldName,
                        std::string_view newName);

// The positions of the "CW" markers the scan counts in bytes, by its rule: a pair counts only
// where its "C" begins a scan step, so C,C,W holds none and C,W,C,W holds two.
std::vector<long> ScanMarkers(std::string_view bytes);

// True when putting `newWindow` in place of `oldWindow` keeps every marker the scan counts: the
// same markers before the window, none inside it, and the same ones after it, moved by the change
// of length. `before` and `after` are the bytes on either side of the window out to a byte that
// is neither "C" nor "W" (or to the file's end), where the scan's steps cannot reach across.
bool KeepsMarkers(std::string_view before, std::string_view oldWindow, std::string_view newWindow,
                  std::string_view after);

// True for a byte at which a scan step can neither begin nor end.
inline bool EndsScanSteps(unsigned char byte) {
    return byte != 'C' && byte != 'W';
}

// The sentence that says why `path` was refused, followed by `consequence` ("No set was made for
// it"); empty for None.
std::string RefusalText(NameRefusal refusal, std::string_view path, std::string_view consequence);

}  // namespace sts
