// What a zone name may hold, and why one is refused: the one rule every job that stores a path
// follows.
#pragma once

#include <string>
#include <string_view>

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

// The sentence that says why `path` was refused, followed by `consequence` ("No set was made for
// it"); empty for None.
std::string RefusalText(NameRefusal refusal, std::string_view path, std::string_view consequence);

}  // namespace sts
