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
// indOutVolume, tagOffset, keygroups and problems; a missing value is null, a zone name is
// NameText of its bytes, and path bytes that are not UTF-8 show as U+FFFD.
void AppendReportJson(std::string& out, const SetReport& report, int level);

// Each byte as the character U+0000 to U+00FF of the same value, in UTF-8.
std::string BytesAsLatin1(const std::string& bytes);

// A zone name's bytes as the JSON report gives them: on Windows the text of the ANSI code page
// they are in (when they are text of it); otherwise BytesAsLatin1.
std::string NameText(const std::string& bytes);

}  // namespace cli
