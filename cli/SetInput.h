// A set read from standard input (`-` among a command's sets), answered as a set file is.
#pragma once

#include "jobs/PathJobs.h"
#include "jobs/SetFacts.h"

namespace cli {

// The read model of the set on standard input, as jobs::ReadReport answers for a file, under the
// path "-": ReadFailed with the reason when it cannot be read or is longer than any set, NotASet
// with why when it is no sample set.
jobs::ReportOutcome ReportOfStandardInput();

// The zones of the set on standard input that hold a path, as jobs::ListPaths answers for a file
// named "-": a relative path is looked for from the current folder, which is where the set's
// folder would be.
jobs::ListOutcome ListStandardInput();

}  // namespace cli
