// Valdry's batch: the settings written into each file of the path list, in order.
#include "jobs/Batch.h"

#include <optional>

#include "jobs/Run.h"
#include "sts/Access.h"
#include "sts/Layout.h"

namespace jobs {
namespace {

constexpr int kKeygroup = 1;  // the zone settings act on keygroup 1 only

constexpr char kOpenFailedText[] = "Could not open one of the .sts files you specified\n";
constexpr char kNoKeygroupsStart[] = "The file ";
constexpr char kNoKeygroupsEnd[] =
    " Could not be proccessed. It has no keygroups. Operation aborted";
// The no-keygroups stop's shape, with the reason the file is no set in place of the keygroups.
constexpr char kNotASetMiddle[] = " Could not be proccessed. It is not a sample set (";
constexpr char kNotASetEnd[] = "). Operation aborted";
constexpr char kWriteFailedStart[] = "Could not write the file ";
constexpr char kWriteFailedEnd[] = ". It was left as it was. Operation aborted";

// Whether the file holds a byte at position: a setter writes only over a byte that is there.
bool HoldsByte(std::FILE* file, long position) {
    return std::fseek(file, position, SEEK_SET) == 0 && std::fgetc(file) != EOF;
}

// Position of ZoneIndOut of zone z in keygroup 1's record, or -1 where SetZoneIndOut would not
// write: no keygroup or no tag. `record` is looked up at the first call and kept for the file:
// records never move, since every name lies behind them.
long ZoneIndOutPosition(std::FILE* file, int zone, std::optional<long>& record) {
    if (!record) {
        record =
            sts::ReadKeygroupCount(file) < kKeygroup || !sts::SeekKeygroupRecord(file, kKeygroup)
                ? -1
                : std::ftell(file);
    }
    if (*record < 0) {
        return -1;
    }
    return *record + sts::kZoneIndOutByte + (zone - 1);
}

}  // namespace

bool ApplySettings(std::FILE* file, const ModifierSettings& settings) {
    // Each step first tells whether it will write: a setter that then answers a refusal has
    // failed to write. The dialog's values map to stored bytes here: MainIndOut 0 is stored as
    // 0xFF, and zone values 13 and 14 become output numbers 14 and 15, which SetZoneIndOut
    // leaves alone.
    std::optional<long> record;  // keygroup 1's record, found at the first zone output
    const auto header = [&](bool on, long offset, int (*set)(std::FILE*, int), int value) {
        return !on || !HoldsByte(file, offset) || set(file, value) >= 0;
    };
    const auto zoneOutput = [&](bool on, int zone, int value) {
        const int output = value + 1;
        if (!on || output < 1 || output > sts::kMaxZoneOutput) {
            return true;
        }
        const long position = ZoneIndOutPosition(file, zone, record);
        // A record byte beyond the end of the file cannot be read: SetZoneIndOut would not write.
        if (position < 0 || !HoldsByte(file, position)) {
            return true;
        }
        return sts::SetZoneIndOut(file, kKeygroup, zone, output) == 1;
    };
    const auto copyZone1 = [&]() {
        if (sts::ZoneNameIsEmpty(file, kKeygroup, 2) != 1) {
            return true;
        }
        // A mono sample plays in both zones: zone 1's name goes into an empty zone 2.
        const std::string name = sts::ReadZoneName(file, kKeygroup, 1);
        // Asking first tells a refusal (nothing to copy into) from a write that failed.
        if (name.empty() || sts::CanWriteZoneName(file, kKeygroup, 2, name) != 1) {
            return true;
        }
        return sts::WriteZoneName(file, kKeygroup, 2, name) == 1;
    };

    return header(settings.mainVolumeOn, sts::kMainVolumeOffset, sts::SetMainVolume,
                  settings.mainVolume) &&
           header(settings.indOutVolumeOn, sts::kIndOutVolumeOffset, sts::SetIndOutVolume,
                  settings.indOutVolume) &&
           header(settings.mainIndOutOn, sts::kMainIndOutOffset, sts::SetMainIndOut,
                  settings.mainIndOut - 1) &&
           zoneOutput(settings.zone1IndOutOn, 1, settings.zone1IndOut) &&
           (!settings.zone2IndOutOn || copyZone1()) &&
           zoneOutput(settings.zone2IndOutOn, 2, settings.zone2IndOut) &&
           zoneOutput(settings.zone3IndOutOn, 3, settings.zone3IndOut) &&
           zoneOutput(settings.zone4IndOutOn, 4, settings.zone4IndOut);
}

namespace {

BatchOutcome Stopped(BatchOutcome outcome, BatchOutcome::Result result, const std::string& path,
                     std::string reason = {}) {
    outcome.result = result;
    outcome.path = path;
    outcome.reason = std::move(reason);
    outcome.text = OutcomeText(outcome);
    return outcome;
}

}  // namespace

BatchOutcome RunBatch(const std::vector<std::string>& paths, const ModifierSettings& settings,
                      const RunOptions& options) {
    BatchRun batch = EditSets(
        paths,
        [&](std::FILE* file, std::size_t) {
            if (sts::ReadKeygroupCount(file) < 1) {
                return Edit::Refuse(BatchOutcome::NoKeygroups, {});
            }
            if (!ApplySettings(file, settings)) {
                Edit refusal = Edit::Refuse(BatchOutcome::WriteFailed, {});
                refusal.reason = "the working copy in memory failed";
                return refusal;
            }
            return Edit{};
        },
        options, StopRule::AtFirstFailure);

    BatchOutcome outcome;
    outcome.total = paths.size();
    const auto stopped = [&](BatchOutcome::Result result, const SetRun& run, std::string reason) {
        const std::string path = run.path;  // run lies in the batch, which moves into the outcome
        outcome.batch = std::move(batch);
        return Stopped(std::move(outcome), result, path, std::move(reason));
    };
    for (const SetRun& run : batch.sets) {
        switch (run.end) {
            case SetRun::Done:
                (run.changed ? outcome.changed : outcome.unchanged).push_back(run.path);
                continue;
            case SetRun::Refused:
                return stopped(static_cast<BatchOutcome::Result>(run.edit.code), run,
                               run.edit.reason);
            case SetRun::OpenFailed:
                return stopped(BatchOutcome::OpenFailed, run, run.reason);
            case SetRun::InUse:
                return stopped(BatchOutcome::InUse, run, run.reason);
            case SetRun::NoStream:
                return stopped(BatchOutcome::WriteFailed, run, run.reason);
            case SetRun::CommitFailed:
                return stopped(run.intact ? BatchOutcome::WriteFailed : BatchOutcome::Damaged, run,
                               run.reason);
            case SetRun::NotASet:
                // As for no keygroups, the text says why: no system's reason is added.
                return stopped(BatchOutcome::NotASet, run, {});
        }
    }
    if (batch.cancelled) {
        SetRun next;
        next.path = paths[batch.sets.size()];
        return stopped(BatchOutcome::Cancelled, next, {});
    }
    if (!batch.flushed) {
        // The path is taken before the outcome is moved: the order in which arguments are
        // evaluated is the compiler's to choose.
        const std::string last = outcome.changed.empty() ? std::string() : outcome.changed.back();
        std::string reason = batch.flushReason;
        outcome.batch = std::move(batch);
        return Stopped(std::move(outcome), BatchOutcome::FlushFailed, last, std::move(reason));
    }
    outcome.batch = std::move(batch);
    return outcome;
}

std::string OutcomeText(const BatchOutcome& outcome) {
    switch (outcome.result) {
        case BatchOutcome::OpenFailed:
            return kOpenFailedText;
        case BatchOutcome::NoKeygroups:
            return kNoKeygroupsStart + outcome.path + kNoKeygroupsEnd;
        case BatchOutcome::NotASet: {
            // The runner's reason is kept with the set the batch stopped at, its last.
            const std::vector<SetRun>& sets = outcome.batch.sets;
            const std::string reason = sets.empty() ? std::string() : sets.back().reason;
            return kNoKeygroupsStart + outcome.path + kNotASetMiddle + reason + kNotASetEnd;
        }
        case BatchOutcome::WriteFailed:
            return kWriteFailedStart + outcome.path + kWriteFailedEnd;
        case BatchOutcome::InUse:
            return "The file " + outcome.path +
                   " is in use by another program. It was left as it was. Operation aborted";
        case BatchOutcome::Damaged:
            return kWriteFailedStart + outcome.path +
                   ", and it could not be put back as it was. Operation aborted";
        case BatchOutcome::FlushFailed:
            return "The changed files could not be flushed to the disk. Operation aborted";
        case BatchOutcome::Cancelled:
            if (outcome.batch.dryRun) {
                return "Cancelled after " + std::to_string(outcome.DoneCount()) + " of " +
                       std::to_string(outcome.total) + " files. Nothing was written";
            }
            return "Cancelled after " + std::to_string(outcome.DoneCount()) + " of " +
                   std::to_string(outcome.total) + " files. The files before " + outcome.path +
                   " were changed; it and the ones after it were left as they were";
        case BatchOutcome::Completed:
            break;
    }
    return {};
}

}  // namespace jobs
