// Mellish's adding: each wave path into zones 1 and 2 of the next empty keygroup.
#include "jobs/AddSamples.h"

#include <cstdio>
#include <string>

#include "jobs/Run.h"
#include "sts/CodePage.h"
#include "sts/KeygroupFill.h"
#include "sts/PathSyntax.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

constexpr char kNoSetFileText[] = "You must specifiy a .sts file first";
constexpr char kOpenFailedText[] = "Could not open the .sts file you specified\n";
constexpr char kNotEnoughText[] = "Not enough empty keygroups in .sts file. Aborting...";

// Closes the refusal texts for a single path; both path checks run before anything is placed, so
// it holds for each of them.
constexpr char kNoneAdded[] = "No samples were added";

// Why the path after the placed ones could not be placed whole.
std::string WhyNotPlaced(const sts::FillResult& placed) {
    const std::string where = "keygroup " + std::to_string(placed.keygroup);
    switch (placed.stop) {
        case sts::FillResult::AllPlaced:
            break;
        case sts::FillResult::NoEmptyKeygroup:
            return "no empty keygroup was left for it";
        // The name passed CheckZoneName on its own, but its neighbours in the file count too: a
        // name ending in C, stored just before a W byte, would spell the mark.
        case sts::FillResult::NameRefused:
            return "its name would form CW with the bytes beside it in " + where +
                   ", or that keygroup begins at a stray CW";
        case sts::FillResult::WriteFailed:
            return "its name could not be written into " + where;
        case sts::FillResult::FlagFailed:
            return "the TailFlag of " + where +
                   " lies beyond the end of the file or could not be written";
    }
    return {};
}

}  // namespace

// The callback given to EditSets does the checks and the placing, and writes its findings into
// `outcome` by reference. Once EditSets returns, the way the set's run ended is turned into the
// result, text and path. The steps keep the order the header promises, so an early refusal leaves
// the set untouched.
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
            // One scan of the working copy answers the count and plans every path's place.
            sts::StreamFill fill(file);
            if (!fill.Read()) {
                outcome.path = set;
                Edit edit = Edit::Refuse(AddOutcome::OpenFailed, kOpenFailedText);
                edit.reason = "the working copy in memory could not be read";
                return edit;
            }
            outcome.emptyKeygroups = fill.EmptyKeygroups();
            // The cast keeps the comparison signed. With 3 empty keygroups and 4 paths the batch
            // is refused here; with no paths at all, 0 < 0 is false and the run goes on with
            // nothing to place.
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
                // The check reads the stored bytes, not the wave path as given, because those
                // bytes are what goes into the zone. It uses back() because stored.bytes has just
                // been moved from.
                if (const sts::NameRefusal refusal = sts::CheckZoneName(zonePaths.back());
                    refusal != sts::NameRefusal::None) {
                    outcome.path = wavePath;
                    return Edit::Refuse(AddOutcome::PathRefused,
                                        sts::RefusalText(refusal, wavePath, kNoneAdded));
                }
            }
            // A stream that fails while the bytes go back is told by the runner at the commit.
            const sts::FillResult placed = fill.Place(zonePaths);
            outcome.keygroups = placed.keygroups;
            Edit edit;
            if (placed.stop != sts::FillResult::AllPlaced) {
                // One keygroup is recorded per placed wave, so the count is also the index of the
                // wave that stopped: with 2 placed, wavePaths[2], the third, is named.
                const std::string& wave = wavePaths[placed.keygroups.size()];
                outcome.path = wave;
                // The code is set on an ordinary edit instead of through Edit::Refuse, so the
                // waves already placed are still committed. The run can then end as Done and carry
                // WriteFailed.
                edit.code = AddOutcome::WriteFailed;
                edit.text = "Could not add " + wave +
                            " to the .sts file. The files before it were added. Aborting...";
                edit.reason = WhyNotPlaced(placed);
            }
            return edit;
        },
        options, StopRule::AtFirstFailure);

    // Copied, not referenced, because the batch moves into the outcome next. The list can be
    // empty, for instance when the run was cancelled before the set was taken.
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
        // The callback chose the code and text. It also left the path: the wave for PathRefused,
        // the set when the working copy could not be read.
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
            // Done alone is not enough: success, or a partly placed batch, is reported only once
            // the flush has succeeded too.
            if (outcome.batch.flushed) {
                outcome.result = static_cast<AddOutcome::Result>(run.edit.code);
                outcome.text = run.edit.text;
                outcome.reason = run.edit.reason;
                return outcome;
            }
            break;
    }
    // Reached by a failed commit or a failed flush. The callback had already filled in the
    // keygroups, which must not be reported as placed under CommitFailed.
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
