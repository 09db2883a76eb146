// Read-only facts about a set, taken from a copy of its bytes.
#include "jobs/SetFacts.h"

#include <utility>
#include <vector>

#include "store/Reads.h"
#include "sts/Occupancy.h"
#include "sts/SetReport.h"
#include "sts/Stream.h"

namespace jobs {

using store::FileStatus;
using store::ReadRegularFile;

namespace {

constexpr char kReadFailedText[] = "This set cannot be read";

}  // namespace

EmptyKeygroupsOutcome CountEmptyKeygroups(const std::string& path) {
    EmptyKeygroupsOutcome outcome;
    std::vector<unsigned char> bytes;
    if (const FileStatus status = ReadRegularFile(path, bytes); !status.ok) {
        return EndedAt(std::move(outcome), EmptyKeygroupsOutcome::ReadFailed, path, kReadFailedText,
                       status.reason);
    }
    const sts::MemoryStream copy(std::move(bytes));
    if (copy.get() == nullptr) {
        return EndedAt(std::move(outcome), EmptyKeygroupsOutcome::ReadFailed, path, kReadFailedText,
                       "no copy could be made in memory");
    }
    outcome.path = path;
    outcome.count = sts::CountEmptyKeygroups(copy.get());
    return outcome;
}

ReportOutcome ReadReport(const std::string& path) {
    ReportOutcome outcome;
    std::vector<unsigned char> bytes;
    if (const FileStatus status = ReadRegularFile(path, bytes); !status.ok) {
        return EndedAt(std::move(outcome), ReportOutcome::ReadFailed, path, kReadFailedText,
                       status.reason);
    }
    const sts::MemoryStream copy(std::move(bytes));
    if (copy.get() == nullptr) {
        return EndedAt(std::move(outcome), ReportOutcome::ReadFailed, path, kReadFailedText,
                       "no copy could be made in memory");
    }
    outcome.path = path;
    outcome.report = sts::ReadSetReport(copy.get(), path);
    return outcome;
}

}  // namespace jobs
