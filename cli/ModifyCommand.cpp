// `stskit modify [value options] [--defaults] FILE...`: Valdry's batch over the files given.
#include <iostream>
#include <memory>

#include "cli/PathText.h"

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "jobs/Batch.h"

namespace cli {
namespace {

using jobs::ModifierSettings;

// Declares one option per entry of a table of value settings, runs the batch with what was typed
// and reports the result as JSON, as a dry run's changes or as a message. The table's index ties
// everything together: entry i gives the option's key and bounds, the slot for its text and the
// setting it fills. Parsing fills the options record, the command's callback then turns it into
// settings for jobs::RunBatch, and the exit status goes back through the shared context.
constexpr const auto& kValueOptions = jobs::kModifierFields;

struct ModifyOptions {
    std::array<std::string, kValueOptions.size()> values;  // as typed, checked by IntegerIn
    std::array<CLI::Option*, kValueOptions.size()> given{};
    bool defaults = false;
    ReportOptions report;
    std::vector<std::string> files;
};

// --defaults starts from the dialog's record with every switch on; without it every switch is
// off. Each value given switches its setting on.
ModifierSettings SettingsFrom(const ModifyOptions& options) {
    ModifierSettings settings;
    for (std::size_t i = 0; i < kValueOptions.size(); ++i) {
        const jobs::ModifierField& option = kValueOptions[i];
        settings.*option.on = options.defaults;
        if (options.given[i]->count() > 0) {
            // The dereference relies on IntegerIn having accepted the same text with the same
            // bounds during parsing. With `--main-volume 80` alone, that setting becomes 80 and
            // on, and the others stay off.
            settings.*option.value = *ParseInteger(options.values[i], option.min, option.max);
            settings.*option.on = true;
        }
    }
    return settings;
}

// The names of the outcomes in JSON results, in the order of BatchOutcome::Result.
constexpr const char* kResultNames[] = {"completed",    "open-failed", "no-keygroups",
                                        "write-failed", "in-use",      "damaged",
                                        "flush-failed", "cancelled",   "not-a-set"};

int RunModify(const ModifyOptions& options) {
    jobs::BatchOutcome outcome;
    {
        // The control lives for this block alone, so it is gone before any of the outcome is
        // printed.
        BatchControl control("modify");
        outcome = jobs::RunBatch(
            options.files, SettingsFrom(options),
            control.Options({.dryRun = options.report.dryRun, .listChanges = options.report.json}));
    }
    const int status = outcome.result == jobs::BatchOutcome::Completed   ? kExitCompleted
                       : outcome.result == jobs::BatchOutcome::Cancelled ? InterruptedStatus()
                                                                         : kExitFailed;
    const std::vector<jobs::SetRun>& runs = outcome.batch.sets;
    if (options.report.json) {
        nlohmann::json sets = nlohmann::json::array();
        for (const jobs::SetRun& run : runs) {
            // The outcome's result name and text belong to the run that stopped the batch, which
            // is the last one when it is not Ok. If the third of three runs fails to open, the
            // names are completed, completed, open-failed.
            const bool stoppedHere = &run == &runs.back() && !run.Ok();
            sets.push_back(stoppedHere ? SetJson(run, kResultNames[outcome.result], false,
                                                 outcome.text, outcome.reason)
                                       : SetJson(run, kResultNames[0], true));
        }
        ShowJson(BatchJson("modify", options.report, BatchEnd::Of(outcome.batch), std::move(sets),
                           status));
    } else if (options.report.dryRun) {
        ShowChanges(outcome.batch);
    }
    // Puts out what std::cout still holds before the message about the failure.
    std::cout.flush();
    if (status != kExitCompleted) {
        ShowOutcome(outcome);
    }
    return status;
}

}  // namespace

void AddModifyCommand(CLI::App* command, CommandContext& context) {
    // Shared with the callback, because parsing writes into these fields after this function has
    // returned.
    auto options = std::make_shared<ModifyOptions>();
    for (std::size_t i = 0; i < kValueOptions.size(); ++i) {
        const jobs::ModifierField& option = kValueOptions[i];
        const std::string help = std::string(option.description) + " (" +
                                 std::to_string(option.min) + " to " + std::to_string(option.max) +
                                 ")";
        // The text is checked while parsing, so a number out of range never reaches RunModify. The
        // option is kept because its count tells a value given from one left out.
        options->given[i] =
            command->add_option(std::string("--") + option.key, options->values[i], help)
                ->type_name("N")
                ->check(IntegerIn(option.min, option.max));
    }
    command->add_flag("--defaults", options->defaults,
                      "Switch all seven settings on with the dialog's start values (0, 99, 1, 0, "
                      "1, 0, 0); value options override them. Zone values 13 and 14 leave the "
                      "zone's byte unchanged");
    AddReportOptions(command, options->report);
    command->add_option("FILE", options->files, "Sample-set files to change")
        ->type_name("")
        ->required();
    command->footer(ExampleFooter("stskit modify --main-volume 80 --zone2-ind-out 2 *.sts") +
                    "  stskit modify --defaults --dry-run kit.sts\n");
    command->callback([options, &context] { context.status = RunModify(*options); });
}

}  // namespace cli
