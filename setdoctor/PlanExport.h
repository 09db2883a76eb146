// A plan of path changes as a file for review: CSV for a spreadsheet, JSON in the shape
// `stskit relink --dry-run --json` prints.
#pragma once

#include <string>
#include <vector>

#include "jobs/PathJobs.h"

namespace setdoctor {

// One line a change: set, keygroup, zone, from, to, after a header line; every field quoted,
// a quote doubled. A field a spreadsheet would take for a formula (beginning with =, +, -, @,
// a tab or a carriage return) is given a leading ' so that it is shown and never run.
std::string PlanCsv(const std::vector<jobs::SetPlan>& plans);

// The plan rehearsed (RelinkSetsByPlan as a dry run) in the shape `stskit relink --dry-run
// --json` prints: {"command": "relink", "dry_run": true, "sets": [...], "end": {...}}, each set
// with its outcome and result ("relinked", "read-failed", "in-use", "path-refused",
// "commit-failed", "changed"), its message and reason when it failed, and its changes (field
// "ZoneName", keygroup, zone, from, to); a path that is not UTF-8 also as `path_hex`, `from_hex`
// and `to_hex`, its bytes in hex.
std::string PlanJson(const jobs::RelinkRun& rehearsed);

}  // namespace setdoctor
