// Valdry's batch: the settings written into each file of the path list, in order.
#include "jobs/Batch.h"

#include <optional>

#include "jobs/SafeFile.h"
#include "sts/Access.h"
#include "sts/Layout.h"

namespace jobs {
namespace {

constexpr int kKeygroup = 1;  // the zone settings act on keygroup 1 only

constexpr char kOpenFailedText[] = "Could not open one of the .sts files you specified\n";
constexpr char kNoKeygroupsStart[] = "The file ";
constexpr char kNoKeygroupsEnd[] =
    " Could not be proccessed. It has no keygroups. Operation aborted";
constexpr char kWriteFailedStart[] = "Could not write the file ";
constexpr char kWriteFailedEnd[] = ". It was left as it was. Operation aborted";

// What one file's batch has written so far, so that a failed write can be taken back: the bytes
// overwritten, with their former values, and whether zone 1's name was copied into zone 2.
class Undo {
public:
    explicit Undo(std::FILE* file) : m_file(file) {}

    // The byte at position as it is now; -1 when it lies beyond the end of the file.
    int Remember(long position) {
        const int byte = ReadByte(position);
        m_steps.push_back({position, byte});
        return byte;
    }
    void RememberCopy() { m_steps.push_back({kCopyStep, 0}); }

    // Puts back every step, the last one first.
    void Rollback() {
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) {
            if (step->position == kCopyStep) {
                sts::ClearZoneName(m_file, kKeygroup, 2);
            } else if (step->before >= 0 && std::fseek(m_file, step->position, SEEK_SET) == 0) {
                std::fputc(step->before, m_file);
                std::fflush(m_file);
            }
        }
    }

private:
    static constexpr long kCopyStep = -1;
    struct Step {
        long position;
        int before;
    };

    int ReadByte(long position) {
        return std::fseek(m_file, position, SEEK_SET) == 0 ? std::fgetc(m_file) : -1;
    }

    std::FILE* m_file;
    std::vector<Step> m_steps;
};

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
    Undo undo(file);
    std::optional<long> record;  // keygroup 1's record, found at the first zone output
    const auto header = [&](bool on, long offset, int (*set)(std::FILE*, int), int value) {
        return !on || undo.Remember(offset) < 0 || set(file, value) >= 0;
    };
    const auto zoneOutput = [&](bool on, int zone, int value) {
        const int output = value + 1;
        if (!on || output < 1 || output > sts::kMaxZoneOutput) {
            return true;
        }
        const long position = ZoneIndOutPosition(file, zone, record);
        // A record byte beyond the end of the file cannot be read: SetZoneIndOut would not write.
        if (position < 0 || undo.Remember(position) < 0) {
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
        if (sts::WriteZoneName(file, kKeygroup, 2, name) != 1) {
            return false;
        }
        undo.RememberCopy();
        return true;
    };

    const bool written = header(settings.mainVolumeOn, sts::kMainVolumeOffset, sts::SetMainVolume,
                                settings.mainVolume) &&
                         header(settings.indOutVolumeOn, sts::kIndOutVolumeOffset,
                                sts::SetIndOutVolume, settings.indOutVolume) &&
                         header(settings.mainIndOutOn, sts::kMainIndOutOffset, sts::SetMainIndOut,
                                settings.mainIndOut - 1) &&
                         zoneOutput(settings.zone1IndOutOn, 1, settings.zone1IndOut) &&
                         (!settings.zone2IndOutOn || copyZone1()) &&
                         zoneOutput(settings.zone2IndOutOn, 2, settings.zone2IndOut) &&
                         zoneOutput(settings.zone3IndOutOn, 3, settings.zone3IndOut) &&
                         zoneOutput(settings.zone4IndOutOn, 4, settings.zone4IndOut);
    if (!written) {
        undo.Rollback();
    }
    return written;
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
                      int lockWaitMs) {
    BatchOutcome outcome;
    DiskFlush flush;
    // What was committed before a stop is flushed too: those files are done.
    const auto stop = [&](BatchOutcome::Result result, const std::string& path,
                          std::string reason) {
        flush.Flush();
        return Stopped(std::move(outcome), result, path, std::move(reason));
    };
    for (const std::string& path : paths) {
        FileStatus status;
        WorkingCopy copy = WorkingCopy::Open(path, status, lockWaitMs);
        if (!copy.IsOpen()) {
            return stop(status.inUse ? BatchOutcome::InUse : BatchOutcome::OpenFailed, path,
                        status.reason);
        }
        std::FILE* file = copy.Stream();
        if (file == nullptr) {
            return stop(BatchOutcome::WriteFailed, path, "no working copy could be made");
        }
        if (sts::ReadKeygroupCount(file) < 1) {
            return stop(BatchOutcome::NoKeygroups, path, {});
        }
        if (!ApplySettings(file, settings)) {
            return stop(BatchOutcome::WriteFailed, path, "the working copy in memory failed");
        }
        status = copy.Commit(flush);
        if (!status.ok) {
            return stop(status.intact ? BatchOutcome::WriteFailed : BatchOutcome::Damaged, path,
                        status.reason);
        }
        outcome.changed.push_back(path);
    }
    if (const FileStatus flushed = flush.Flush(); !flushed.ok) {
        return Stopped(std::move(outcome), BatchOutcome::FlushFailed,
                       outcome.changed.empty() ? std::string() : outcome.changed.back(),
                       flushed.reason);
    }
    return outcome;
}

std::string OutcomeText(const BatchOutcome& outcome) {
    switch (outcome.result) {
        case BatchOutcome::OpenFailed:
            return kOpenFailedText;
        case BatchOutcome::NoKeygroups:
            return kNoKeygroupsStart + outcome.path + kNoKeygroupsEnd;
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
        case BatchOutcome::Completed:
            break;
    }
    return {};
}

}  // namespace jobs
