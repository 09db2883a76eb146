// Mellish's adding: each wave path into zones 1 and 2 of the next empty keygroup.
#include "jobs/AddSamples.h"

#include <cstdio>
#include <string>

#include "jobs/Run.h"
#include "sts/Access.h"
#include "sts/CodePage.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"
#include "sts/PathSyntax.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

constexpr char kNoSetFileText[] = "You must specifiy a .sts file first";
constexpr char kOpenFailedText[] = "Could not open the .sts file you specified\n";
constexpr char kNotEnoughText[] = "Not enough empty keygroups in .sts file. Aborting...";

constexpr char kNoneAdded[] = "No samples were added";

// Fills the lowest-numbered empty keygroup with one path and answers its number; 0 when there
// is none or a write fails, with `why` saying which. A sample is placed whole or not at all: a
// failure takes back the names already stored for it.
int PlaceSample(std::FILE* file, const std::string& zonePath, std::string& why) {
    const int keygroup = sts::FindEmptyKeygroup(file);
    if (keygroup < 1) {
        why = "no empty keygroup was left for it";
        return 0;
    }
    const std::string where = "keygroup " + std::to_string(keygroup);
    // Asked before the write, so that a refusal of the format is told from a write that failed.
    const auto refusedOrFailed = [&](int zone) {
        return sts::CanWriteZoneName(file, keygroup, zone, zonePath) != 1
                   ? "its name would form CW with the bytes beside it in " + where +
                         ", or that keygroup begins at a stray CW"
                   : "its name could not be written into " + where;
    };
    if (sts::WriteZoneName(file, keygroup, 1, zonePath) != 1) {
        why = refusedOrFailed(1);
        return 0;
    }
    if (sts::WriteZoneName(file, keygroup, 2, zonePath) != 1) {
        why = refusedOrFailed(2);
        sts::ClearZoneName(file, keygroup, 1);
        return 0;
    }
    if (sts::SetTailFlag(file, keygroup, sts::kTailFlagPosition, sts::kTailModeSet) != 1) {
        why =
            "the TailFlag of " + where + " lies beyond the end of the file or could not be written";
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
    // The samples go into the working copy; a sample that cannot be placed stops the batch, and
    // the ones before it are committed, as the message says.
    BatchRun batch = EditSets(
        {set},
        [&](std::FILE* file, std::size_t) {
            outcome.emptyKeygroups = sts::CountEmptyKeygroups(file);
            if (outcome.emptyKeygroups < static_cast<long long>(wavePaths.size())) {
                return Edit::Refuse(AddOutcome::NotEnoughKeygroups, kNotEnoughText);
            }
            std::vector<std::string> zonePaths;
            zonePaths.reserve(wavePaths.size());
            for (const std::string& wavePath : wavePaths) {
                // Stored in the code page the sets here are written in, or refused whole.
                sts::StoredPath stored = sts::StoredPathOf(sts::ZonePathFor(wavePath));
                if (!stored.missing.empty()) {
                    outcome.path = wavePath;
                    return Edit::Refuse(
                        AddOutcome::PathRefused,
                        sts::CodePageRefusalText(wavePath, stored.missing, kNoneAdded));
                }
                zonePaths.push_back(std::move(stored.bytes));
                if (const sts::NameRefusal refusal = sts::CheckZoneName(zonePaths.back());
                    refusal != sts::NameRefusal::None) {
                    outcome.path = wavePath;
                    return Edit::Refuse(AddOutcome::PathRefused,
                                        sts::RefusalText(refusal, wavePath, kNoneAdded));
                }
            }
            Edit edit;
            for (std::size_t i = 0; i < wavePaths.size(); ++i) {
                const int keygroup = PlaceSample(file, zonePaths[i], edit.reason);
                if (keygroup < 1) {
                    outcome.path = wavePaths[i];
                    edit.code = AddOutcome::WriteFailed;
                    edit.text = "Could not add " + wavePaths[i] +
                                " to the .sts file. The files before it were added. Aborting...";
                    break;
                }
                outcome.keygroups.push_back(keygroup);
            }
            return edit;
        },
        options, StopRule::AtFirstFailure);

    const SetRun run = batch.sets.empty() ? SetRun{} : batch.sets.front();
    outcome.batch = std::move(batch);
    if (outcome.batch.cancelled) {
        return EndedAt(std::move(outcome), AddOutcome::Cancelled, set,
                       "Cancelled. No samples were added to the .sts file " + set);
    }
    switch (run.end) {
        case SetRun::InUse:
            return EndedAt(
                std::move(outcome), AddOutcome::InUse, {},
                "The .sts file " + set + " is in use by another program. No samples were added",
                run.reason);
        case SetRun::OpenFailed:
        case SetRun::NoStream:
            return EndedAt(std::move(outcome), AddOutcome::OpenFailed, set, kOpenFailedText,
                           run.reason);
        case SetRun::Refused: {
            std::string wave = outcome.path;  // taken before the outcome moves
            return EndedAt(std::move(outcome), static_cast<AddOutcome::Result>(run.edit.code),
                           std::move(wave), run.edit.text);
        }
        case SetRun::NotASet:
            return EndedAt(std::move(outcome), AddOutcome::NotASet, set,
                           "The .sts file " + set + " is not a sample set (" + run.reason +
                               "). No samples were added");
        case SetRun::CommitFailed:
            break;
        case SetRun::Done:
            if (outcome.batch.flushed) {
                outcome.result = static_cast<AddOutcome::Result>(run.edit.code);
                outcome.text = run.edit.text;
                outcome.reason = run.edit.reason;
                return outcome;
            }
            break;
    }
    outcome.keygroups.clear();
    if (run.end == SetRun::Done) {
        // Written, but the flush that makes it last failed: the set holds the samples now.
        const std::string reason = outcome.batch.flushReason;
        return EndedAt(std::move(outcome), AddOutcome::CommitFailed, set,
                       "The .sts file " + set +
                           " was written but could not be flushed to the disk, so the samples "
                           "added may be lost if the power fails",
                       reason);
    }
    return EndedAt(std::move(outcome), AddOutcome::CommitFailed, set,
                   "Could not write the .sts file " + set +
                       (run.intact ? ". It was left as it was. No samples were added"
                                   : ". It could not be put back as it was"),
                   run.reason);
}

}  // namespace jobs
