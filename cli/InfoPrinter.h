// How `stskit info` shows its reports: a table for people, a JSON array for programs.
#pragma once

#include <string>
#include <vector>

#include "sts/SetReport.h"

namespace cli {

using sts::KeygroupReport;
using sts::SetReport;
using sts::ZoneReport;

// The report as an aligned table; a missing value shows as "-".
std::string FormatReport(const SetReport& report);

// Appends the report as one JSON object, laid out as an item of the top array of `info --json`
// (`level` 1), with the keys path, length, setName, mainIndOut, mainVolume, keygroupCount,
// indOutVolume, tagOffset, keygroups and problems; a missing value is null, name bytes become the
// characters U+0000 to U+00FF of the same values, and path bytes that are not UTF-8 show as
// U+FFFD.
void AppendReportJson(std::string& out, const SetReport& report, int level);

}  // namespace cli
