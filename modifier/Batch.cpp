// Valdry's batch: the settings written into each file of the path list, in order.
#include "modifier/Batch.h"

#include "sts/Access.h"

namespace modifier {
namespace {

constexpr int kKeygroup = 1;  // the zone settings act on keygroup 1 only

constexpr char kOpenFailedText[] = "Could not open one of the .sts files you specified\n";
constexpr char kNoKeygroupsStart[] = "The file ";
constexpr char kNoKeygroupsEnd[] =
    " Could not be proccessed. It has no keygroups. Operation aborted";

}  // namespace

void ApplySettings(std::FILE* file, const ModifierSettings& settings) {
    // The dialog's values map to stored bytes here: MainIndOut 0 is stored as 0xFF, and zone
    // values 13 and 14 become output numbers 14 and 15, which SetZoneIndOut refuses.
    if (settings.mainVolumeOn) {
        sts::SetMainVolume(file, settings.mainVolume);
    }
    if (settings.indOutVolumeOn) {
        sts::SetIndOutVolume(file, settings.indOutVolume);
    }
    if (settings.mainIndOutOn) {
        sts::SetMainIndOut(file, settings.mainIndOut - 1);
    }
    if (settings.zone1IndOutOn) {
        sts::SetZoneIndOut(file, kKeygroup, 1, settings.zone1IndOut + 1);
    }
    if (settings.zone2IndOutOn) {
        // A mono sample plays in both zones: zone 1's name goes into an empty zone 2.
        if (sts::ZoneNameIsEmpty(file, kKeygroup, 2) == 1) {
            sts::WriteZoneName(file, kKeygroup, 2, sts::ReadZoneName(file, kKeygroup, 1));
        }
        sts::SetZoneIndOut(file, kKeygroup, 2, settings.zone2IndOut + 1);
    }
    if (settings.zone3IndOutOn) {
        sts::SetZoneIndOut(file, kKeygroup, 3, settings.zone3IndOut + 1);
    }
    if (settings.zone4IndOutOn) {
        sts::SetZoneIndOut(file, kKeygroup, 4, settings.zone4IndOut + 1);
    }
}

BatchOutcome RunBatch(const std::vector<std::string>& paths, const ModifierSettings& settings) {
    for (const std::string& path : paths) {
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        if (file == nullptr) {
            return {BatchOutcome::OpenFailed, path};
        }
        if (sts::ReadKeygroupCount(file) < 1) {
            std::fclose(file);
            return {BatchOutcome::NoKeygroups, path};
        }
        ApplySettings(file, settings);
        std::fclose(file);
    }
    return {};
}

std::string OutcomeText(const BatchOutcome& outcome) {
    switch (outcome.result) {
        case BatchOutcome::OpenFailed:
            return kOpenFailedText;
        case BatchOutcome::NoKeygroups:
            return kNoKeygroupsStart + outcome.path + kNoKeygroupsEnd;
        case BatchOutcome::Completed:
            break;
    }
    return {};
}

}  // namespace modifier
