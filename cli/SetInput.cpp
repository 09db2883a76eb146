// Sets read from standard input.
#include "cli/SetInput.h"

#include <string>
#include <utility>
#include <vector>

#include "cli/CommandLine.h"
#include "jobs/SamplePaths.h"
#include "sts/Access.h"
#include "sts/SetCheck.h"
#include "sts/SetReport.h"
#include "sts/Stream.h"

namespace cli {

// Reads a whole set from standard input into memory and answers with the outcome types used for
// set files. Both functions go through the same gates: the bytes must be read, then pass
// sts::NotASetReason, and only then are they parsed. The report goes through a memory stream,
// while the list takes its zone names straight from the bytes.
jobs::ReportOutcome ReportOfStandardInput() {
    jobs::ReportOutcome outcome;
    const std::string path(kStandardInput);
    outcome.path = path;
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!ReadStandardInput(bytes, reason)) {
        outcome.result = jobs::ReportOutcome::ReadFailed;
        outcome.text = "This set cannot be read";
        outcome.reason = reason;
        return outcome;
    }
    // The text is put together before `notASet` is moved into the reason, which leaves it
    // unspecified.
    if (std::string notASet = sts::NotASetReason(bytes); !notASet.empty()) {
        outcome.result = jobs::ReportOutcome::NotASet;
        outcome.text = "This file is not a sample set (" + notASet + ")";
        outcome.reason = std::move(notASet);
        return outcome;
    }
    // Takes over the bytes, so `bytes` is not to be used after this. The stream has to live until
    // ReadSetReport is done with it.
    const sts::MemoryStream copy(std::move(bytes));
    if (copy.get() == nullptr) {
        outcome.result = jobs::ReportOutcome::ReadFailed;
        outcome.text = "This set cannot be read";
        outcome.reason = "no copy could be made in memory";
        return outcome;
    }
    outcome.result = jobs::ReportOutcome::Read;
    outcome.report = sts::ReadSetReport(copy.get(), path);
    return outcome;
}

jobs::ListOutcome ListStandardInput() {
    jobs::ListOutcome outcome;
    const std::string path(kStandardInput);
    outcome.path = path;
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!ReadStandardInput(bytes, reason)) {
        outcome.result = jobs::ListOutcome::ReadFailed;
        outcome.text = "Could not read the .sts file " + path;
        outcome.reason = reason;
        return outcome;
    }
    if (const std::string notASet = sts::NotASetReason(bytes); !notASet.empty()) {
        // Here a file that is no set counts as ReadFailed; why it is none stands in the text
        // alone, and `reason` stays empty.
        outcome.result = jobs::ListOutcome::ReadFailed;
        outcome.text = "The file " + path + " is not a sample set (" + notASet + ")";
        return outcome;
    }
    outcome.result = jobs::ListOutcome::Listed;
    for (sts::NamedZone& zone : sts::ReadZoneNames(bytes.data(), bytes.size())) {
        // Looked up before the next line moves the name out of `zone`.
        const bool exists = jobs::NamesExistingFile(jobs::ResolveStoredPath(zone.name, path));
        outcome.zones.push_back({zone.keygroup, zone.zone, std::move(zone.name), exists});
    }
    return outcome;
}

}  // namespace cli
