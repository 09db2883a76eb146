// Mellish's adding: each wave path into zones 1 and 2 of the next empty keygroup.
#include "jobs/AddSamples.h"

#include <cstdio>

#include "store/WorkingCopy.h"
#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"
#include "sts/Selection.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {

using store::DiskFlush;
using store::FileStatus;
using store::WorkingCopy;

namespace {

constexpr char kNoSetFileText[] = "You must specifiy a .sts file first";
constexpr char kOpenFailedText[] = "Could not open the .sts file you specified\n";
constexpr char kNotEnoughText[] = "Not enough empty keygroups in .sts file. Aborting...";

constexpr char kNoneAdded[] = "No samples were added";

// Fills the lowest-numbered empty keygroup with one path and answers its number; 0 when there
// is none or a write fails. A sample is placed whole or not at all: a failure takes back the
// names already stored for it.
int PlaceSample(std::FILE* file, const std::string& zonePath) {
    const int keygroup = sts::FindEmptyKeygroup(file);
    if (keygroup < 1) {
        return 0;
    }
    if (sts::WriteZoneName(file, keygroup, 1, zonePath) != 1) {
        return 0;
    }
    if (sts::WriteZoneName(file, keygroup, 2, zonePath) != 1) {
        sts::ClearZoneName(file, keygroup, 1);
        return 0;
    }
    if (sts::SetTailFlag(file, keygroup, sts::kTailFlagPosition, sts::kTailModeSet) != 1) {
        sts::ClearZoneName(file, keygroup, 2);
        sts::ClearZoneName(file, keygroup, 1);
        return 0;
    }
    return keygroup;
}

}  // namespace

AddOutcome AddSamples(std::string_view setPath, const std::vector<std::string>& wavePaths,
                      const RunOptions& options) {
    AddOutcome outcome;
    if (setPath.empty()) {
        return EndedAt(std::move(outcome), AddOutcome::NoSetFile, {}, kNoSetFileText);
    }
    const std::string set(setPath);
    FileStatus status;
    WorkingCopy copy = WorkingCopy::Open(set, status, {.waitMs = options.lockWaitMs});
    if (!copy.IsOpen()) {
        if (status.inUse) {
            return EndedAt(
                std::move(outcome), AddOutcome::InUse, {},
                "The .sts file " + set + " is in use by another program. No samples were added",
                status.reason);
        }
        return EndedAt(std::move(outcome), AddOutcome::OpenFailed, set, kOpenFailedText,
                       status.reason);
    }
    std::FILE* file = copy.Stream();
    if (file == nullptr) {
        return EndedAt(std::move(outcome), AddOutcome::OpenFailed, set, kOpenFailedText,
                       "no working copy could be made");
    }
    outcome.emptyKeygroups = sts::CountEmptyKeygroups(file);
    if (outcome.emptyKeygroups < static_cast<long long>(wavePaths.size())) {
        return EndedAt(std::move(outcome), AddOutcome::NotEnoughKeygroups, {}, kNotEnoughText);
    }
    std::vector<std::string> zonePaths;
    zonePaths.reserve(wavePaths.size());
    for (const std::string& wavePath : wavePaths) {
        zonePaths.push_back(sts::ZonePathFor(wavePath));
        if (const sts::NameRefusal refusal = sts::CheckZoneName(zonePaths.back());
            refusal != sts::NameRefusal::None) {
            return EndedAt(std::move(outcome), AddOutcome::PathRefused, wavePath,
                           sts::RefusalText(refusal, wavePath, kNoneAdded));
        }
    }
    // The samples go into the working copy; a sample that cannot be placed stops the batch, and
    // the ones before it are committed, as the message says.
    for (std::size_t i = 0; outcome.result == AddOutcome::Completed && i < wavePaths.size(); ++i) {
        if (const int keygroup = PlaceSample(file, zonePaths[i]); keygroup > 0) {
            outcome.keygroups.push_back(keygroup);
        } else {
            outcome = EndedAt(std::move(outcome), AddOutcome::WriteFailed, wavePaths[i],
                              "Could not add " + wavePaths[i] +
                                  " to the .sts file. The files before it were added. Aborting...");
        }
    }
    DiskFlush flush;
    status = copy.Commit(flush);
    if (status.ok) {
        status = flush.Flush();
    }
    if (!status.ok) {
        outcome.keygroups.clear();
        return EndedAt(std::move(outcome), AddOutcome::CommitFailed, set,
                       "Could not write the .sts file " + set +
                           (status.intact ? ". It was left as it was. No samples were added"
                                          : ". It could not be put back as it was"),
                       status.reason);
    }
    return outcome;
}

}  // namespace jobs
