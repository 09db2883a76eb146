// Read-only facts about a set, taken from a copy of its bytes.
#include "jobs/SetFacts.h"

#include <utility>
#include <vector>

#include "store/Reads.h"
#include "sts/Occupancy.h"
#include "sts/SetCheck.h"
#include "sts/SetReport.h"
#include "sts/Stream.h"

namespace jobs {

using store::FileStatus;
using store::ReadRegularFile;

namespace {

constexpr char kReadFailedText[] = "This set cannot be read";

}  // namespace

namespace {

// Reads the set at path whole, without a lock, and has `fact` read what the outcome answers from
// a stream over the copy; ReadFailed, with the reason, when the set or the copy cannot be had,
// and NotASet when the bytes are no sample set.
template <typename FactOutcome, typename ReadFact>
FactOutcome ReadFactOf(const std::string& path, ReadFact fact) {
    FactOutcome outcome;
    std::vector<unsigned char> bytes;
    if (const FileStatus status = ReadRegularFile(path, bytes); !status.ok) {
        return EndedAt(std::move(outcome), FactOutcome::ReadFailed, path, kReadFailedText,
                       status.reason);
    }
    if (const std::string notASet = sts::NotASetReason(bytes); !notASet.empty()) {
        return EndedAt(std::move(outcome), FactOutcome::NotASet, path,
                       "This file is not a sample set (" + notASet + ")", notASet);
    }
    const sts::MemoryStream copy(std::move(bytes));
    if (copy.get() == nullptr) {
        return EndedAt(std::move(outcome), FactOutcome::ReadFailed, path, kReadFailedText,
                       "no copy could be made in memory");
    }
    outcome.path = path;
    fact(copy.get(), outcome);
    return outcome;
}

}  // namespace

EmptyKeygroupsOutcome CountEmptyKeygroups(const std::string& path) {
    return ReadFactOf<EmptyKeygroupsOutcome>(
        path, [](std::FILE* set, auto& outcome) { outcome.count = sts::CountEmptyKeygroups(set); });
}

ReportOutcome ReadReport(const std::string& path) {
    return ReadFactOf<ReportOutcome>(path, [&path](std::FILE* set, auto& outcome) {
        outcome.report = sts::ReadSetReport(set, path);
    });
}

}  // namespace jobs
