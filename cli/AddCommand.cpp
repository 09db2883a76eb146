// `stskit add --set FILE WAVE...`: Mellish's adding of wave paths into empty keygroups.
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/AddSamples.h"
#include "jobs/SamplePaths.h"
#include "jobs/SetFacts.h"
#include "jobs/WaveHeader.h"

namespace cli {
namespace {

// Turns the parsed command line into one run of jobs::AddSamples and reports how it ended. The
// parser fills a shared AddOptions, which the callback hands to RunAdd. That runs the job under a
// BatchControl, maps the result to an exit status and then writes JSON or, on a dry run, the
// change lines. Messages about a failure come after standard output is flushed, and two of the
// refusals are explained further by reading the given files again.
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

// Only the tail of `path` is lowered, so `end` must be given in lower case: "KICK.WAV" matches
// ".wav". The size test comes first because the subtraction would wrap around for a path shorter
// than `end`.
bool EndsWithIgnoringCase(const std::string& path, std::string_view end) {
    return path.size() >= end.size() &&
           jobs::AsciiLower(path.substr(path.size() - end.size())) == end;
}

// "1 wave", "3 waves".
std::string Counted(long long count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// What stskit adds to a refusal of the set: how many empty keygroups it has for how many waves,
// and, when --set names a wave and a wave given is a set, that the two were swapped.
void ShowWhyRefused(const AddOptions& options, const jobs::AddOutcome& outcome) {
    const std::string& set = options.setPath;
    // A negative count is no number of keygroups, so it is kept out of the message.
    if (outcome.result == jobs::AddOutcome::NotEnoughKeygroups && outcome.emptyKeygroups >= 0) {
        ShowText(set + " has " + Counted(outcome.emptyKeygroups, "empty keygroup") + " for the " +
                 Counted(static_cast<long long>(options.waves.size()), "wave") + " given");
    }
    // Either sign is enough: the name, or contents that read as a wave. Without one, a swap is not
    // suggested, whatever the waves look like.
    const bool setIsWave = EndsWithIgnoringCase(set, ".wav") || jobs::ReadWaveFacts(set).format;
    if (!setIsWave) {
        return;
    }
    for (const std::string& wave : options.waves) {
        const jobs::EmptyKeygroupsOutcome read = jobs::CountEmptyKeygroups(wave);
        // A name ending in .sts settles it. Otherwise the file must read as a set with at least
        // one empty keygroup and must not read as a wave too.
        const bool isSet = EndsWithIgnoringCase(wave, ".sts") ||
                           (read.result == jobs::EmptyKeygroupsOutcome::Read && read.count > 0 &&
                            !jobs::ReadWaveFacts(wave).format);
        if (isSet) {
            std::string text = set;
            text.append(" is a wave file, not a set, and ")
                .append(wave)
                .append(
                    " was given as a wave: were the two swapped? The set goes after --set: "
                    "stskit add --set ")
                .append(wave)
                .append(" WAVE...");
            ShowText(text);
            return;
        }
    }
}

int RunAdd(const AddOptions& options) {
    jobs::AddOutcome outcome;
    {
        // The block ends the control before anything is reported: its destructor clears the
        // progress line and puts the signal handlers back.
        BatchControl control("add");
        outcome = jobs::AddSamples(
            options.setPath, AbsolutePaths(options.waves),
            control.Options({.dryRun = options.report.dryRun, .listChanges = options.report.json}));
    }
    // InterruptedStatus still works after the control is gone, as the signal's number is kept
    // outside it until the next control starts.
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
        // --json wins over this when both are given. A completed real run without --json writes
        // nothing here.
        ShowChanges(outcome.batch);
    }
    std::cout.flush();
    if (status != kExitCompleted) {
        ShowOutcome(outcome);
    }
    if (outcome.result == jobs::AddOutcome::NotEnoughKeygroups ||
        outcome.result == jobs::AddOutcome::NotASet) {
        ShowWhyRefused(options, outcome);
    }
    return status;
}

}  // namespace

void AddAddCommand(CLI::App* command, CommandContext& context) {
    // Parsing happens after this function returns, so the callback's copy of the pointer keeps
    // alive the fields the options are bound to.
    auto options = std::make_shared<AddOptions>();
    command->add_option("--set", options->setPath, "The sample-set file to add to")
        ->type_name("FILE")
        ->required();
    AddReportOptions(command, options->report);
    command->add_option("WAVE", options->waves, "Wave file paths")->type_name("")->required();
    command->footer(ExampleFooter("stskit add --set kit.sts kick.wav snare.wav"));
    command->callback([options, &context] { context.status = RunAdd(*options); });
}

}  // namespace cli
