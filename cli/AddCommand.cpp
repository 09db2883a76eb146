// `stskit add --set FILE WAVE...`: Mellish's adding of wave paths into empty keygroups.
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "jobs/AddSamples.h"

namespace cli {
namespace {

struct AddOptions {
    std::string setPath;
    ReportOptions report;
    std::vector<std::string> waves;
};

// The names of the outcomes in JSON results, in the order of AddOutcome::Result.
constexpr const char* kResultNames[] = {
    "completed",    "no-set-file",  "open-failed", "not-enough-keygroups",
    "path-refused", "write-failed", "in-use",      "commit-failed",
    "cancelled",    "not-a-set"};

int RunAdd(const AddOptions& options) {
    jobs::AddOutcome outcome;
    {
        BatchControl control("add");
        outcome = jobs::AddSamples(
            options.setPath, AbsolutePaths(options.waves),
            control.Options({.dryRun = options.report.dryRun, .listChanges = options.report.json}));
    }
    const int status = outcome.result == jobs::AddOutcome::Completed   ? kExitCompleted
                       : outcome.result == jobs::AddOutcome::Cancelled ? InterruptedStatus()
                                                                       : kExitFailed;
    if (options.report.json) {
        nlohmann::json sets = nlohmann::json::array();
        for (const jobs::SetRun& run : outcome.batch.sets) {
            sets.push_back(SetJson(run, kResultNames[outcome.result], outcome.Done(), outcome.text,
                                   outcome.reason));
        }
        ShowJson(
            BatchJson("add", options.report, BatchEnd::Of(outcome.batch), std::move(sets), status));
    } else if (options.report.dryRun) {
        ShowChanges(outcome.batch);
    }
    std::cout.flush();
    if (status != kExitCompleted) {
        ShowOutcome(outcome);
    }
    return status;
}

}  // namespace

void AddAddCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<AddOptions>();
    command->add_option("--set", options->setPath, "The sample-set file to add to")
        ->type_name("FILE")
        ->required();
    AddReportOptions(command, options->report);
    command->add_option("WAVE", options->waves, "Wave file paths")->type_name("")->required();
    command->callback([options, &context] { context.status = RunAdd(*options); });
}

}  // namespace cli
