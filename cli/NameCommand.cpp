// `stskit name [--dry-run] [--json] SET...`: each set's SetName from its file name.
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/NameSets.h"

namespace cli {
namespace {

// Runs jobs::NameSets over the files given and derives one exit status from the runs, the final
// flush and a possible interruption. Parsing fills the options, then the callback hands them to
// RunName, which prints the JSON document or a dry run's changes first and the failures after
// them. The status is passed back through the context.
struct NameOptions {
    ReportOptions report;
    std::vector<std::string> sets;
};

int RunName(const NameOptions& options) {
    jobs::BatchRun batch;
    {
        BatchControl control("name");
        batch = jobs::NameSets(options.sets, control.Options({.dryRun = options.report.dryRun,
                                                              .listChanges = options.report.json}));
    }
    // An interruption outranks a failure: the checks below replace the status only while it is
    // still kExitCompleted.
    int status = batch.cancelled ? InterruptedStatus() : kExitCompleted;
    if (!batch.flushed && status == kExitCompleted) {
        status = kExitFailed;
    }
    nlohmann::json sets = nlohmann::json::array();
    for (const jobs::SetRun& run : batch.sets) {
        if (!run.Ok() && status == kExitCompleted) {
            status = kExitFailed;
        }
        if (options.report.json) {
            sets.push_back(SetJson(run, run.Ok() ? "named" : "failed", run.Ok(), FailureText(run),
                                   run.reason));
        } else if (options.report.dryRun && run.Ok()) {
            ShowChanges(run);
        }
    }
    if (options.report.json) {
        // Written after the loop, since any failed run may still change the status it carries.
        ShowJson(BatchJson("name", options.report, BatchEnd::Of(batch), std::move(sets), status));
    }
    std::cout.flush();
    // A second pass, so that failures follow the flushed output; they are shown with --json too.
    for (const jobs::SetRun& run : batch.sets) {
        if (!run.Ok()) {
            // A file that is no set has its reason in the text already.
            const bool said = run.reason.empty() || run.end == jobs::SetRun::NotASet;
            ShowText(FailureText(run) + (said ? "" : ": " + run.reason));
        }
    }
    if (!batch.flushed) {
        ShowText("the named sets could not be flushed to the disk: " + batch.flushReason);
    }
    if (batch.cancelled) {
        // Counts the runs recorded before the stop: 3 runs for 10 files read "interrupted after 3
        // of 10 sets".
        ShowText("interrupted after " + std::to_string(batch.sets.size()) + " of " +
                 std::to_string(options.sets.size()) + " sets");
    }
    return status;
}

}  // namespace

void AddNameCommand(CLI::App* command, CommandContext& context) {
    // The callback holds a share, as it runs after this function has returned.
    auto options = std::make_shared<NameOptions>();
    AddReportOptions(command, options->report);
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(ExampleFooter("stskit name --dry-run *.sts"));
    command->callback([options, &context] { context.status = RunName(*options); });
}

}  // namespace cli
