// The fill of empty keygroups made with the stream routines alone, every step rescanning the file:
// the rule KeygroupFill is held to.
#include "sts/Access.h"
#include "sts/KeygroupFill.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"

namespace sts {
namespace {

// Fills the lowest-numbered empty keygroup with one path. A path is placed whole or not at all: a
// failure takes back the names already stored for it.
void PlaceOne(std::FILE* file, const std::string& zonePath, FillResult& result) {
    const int keygroup = FindEmptyKeygroup(file);
    if (keygroup < 1) {
        result.stop = FillResult::NoEmptyKeygroup;
        return;
    }
    // Asked before the write, so that a refusal of the format is told from a write that failed.
    const auto refusedOrFailed = [&](int zone) {
        result.keygroup = keygroup;
        result.stop = CanWriteZoneName(file, keygroup, zone, zonePath) != 1
                          ? FillResult::NameRefused
                          : FillResult::WriteFailed;
    };
    if (WriteZoneName(file, keygroup, 1, zonePath) != 1) {
        refusedOrFailed(1);
        return;
    }
    if (WriteZoneName(file, keygroup, 2, zonePath) != 1) {
        refusedOrFailed(2);
        ClearZoneName(file, keygroup, 1);
        return;
    }
    if (SetTailFlag(file, keygroup, kTailFlagPosition, kTailModeSet) != 1) {
        result.keygroup = keygroup;
        result.stop = FillResult::FlagFailed;
        ClearZoneName(file, keygroup, 2);
        ClearZoneName(file, keygroup, 1);
        return;
    }
    result.keygroups.push_back(keygroup);
}

}  // namespace

FillResult ReferenceFillKeygroups(std::FILE* file, const std::vector<std::string>& zonePaths) {
    FillResult result;
    for (const std::string& zonePath : zonePaths) {
        PlaceOne(file, zonePath, result);
        if (result.stop != FillResult::AllPlaced) {
            break;
        }
    }
    return result;
}

}  // namespace sts
