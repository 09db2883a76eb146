// What a window or a report shows about a set without changing it: how many of its keygroups are
// empty, and the whole read model of `stskit info`.
#pragma once

#include <string>

#include "jobs/Outcome.h"
#include "sts/SetReport.h"

namespace jobs {

struct FactResults {
    enum Result {
        Read,        // the set was read; the facts are its own
        ReadFailed,  // "This set cannot be read"; `reason` says why
        NotASet,     // "This file is not a sample set (R)"; `reason` is R (sts::NotASetReason)
    };
};

struct EmptyKeygroupsOutcome : FactResults, Outcome<FactResults::Result> {
    int count = 0;  // the set's empty keygroups; 0 when it could not be read
};

// Counts the empty keygroups among 1 to KeygroupCount of the set at path (0 when its count cannot
// be read), on a copy read whole: the set is neither locked nor written, and a FIFO, device,
// socket or folder is refused at once, never waited on. ReadFailed, with the set's path and the
// system's reason, when it cannot be read; NotASet, with why, when it is no sample set.
EmptyKeygroupsOutcome CountEmptyKeygroups(const std::string& path);

struct ReportOutcome : FactResults, Outcome<FactResults::Result> {
    sts::SetReport report;  // when Read
};

// The read model of the set at path, read as CountEmptyKeygroups reads it: never locked, never
// written, and a FIFO, device, socket or folder refused at once. ReadFailed, with the system's
// reason, when it cannot be read; NotASet, with why, when it is no sample set (a wave file, a file
// without the tag): its fields would be read from bytes that mean something else.
ReportOutcome ReadReport(const std::string& path);

}  // namespace jobs
