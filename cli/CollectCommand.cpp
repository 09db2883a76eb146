// `stskit collect --into DIR [--prefix P] SET...`: a portable copy of sets and the waves they name.
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/PathJobs.h"
#include "sts/SystemPath.h"

namespace cli {
namespace {

// Copies sets and their waves into one folder through jobs::CollectSets and reports each set's
// end. The callback completes the options and calls RunCollect, which refuses a target that is no
// folder, runs the job under a BatchControl and then walks the outcomes once. That walk settles
// the exit status and either gathers JSON objects or prints text. With JSON, the document is
// written after the walk, and the failure messages follow it. Flush and interruption messages come
// last in both forms.
struct CollectOptions {
    std::string into;
    std::string prefix;
    bool hasPrefix = false;
    ReportOptions report;
    std::vector<std::string> sets;
};

// The names of the outcomes in JSON results, in the order of CollectOutcome::Result.
constexpr const char* kResultNames[] = {"collected",     "waves-missing", "read-failed",
                                        "set-exists",    "path-refused",  "copy-failed",
                                        "create-failed", "not-a-wave"};

nlohmann::json CollectJson(const std::string& setPath, const jobs::CollectOutcome& outcome,
                           bool made) {
    // The message is passed only when no copy was made. A copy with waves missing is told apart by
    // its result and by the "missing" array below.
    nlohmann::json set = SetJson(setPath, kResultNames[outcome.result], made,
                                 made ? std::string() : outcome.text, outcome.reason);
    // These two keys exist only where there is a copy; "waves" and "missing" are written for every
    // set, empty or not.
    if (made) {
        PutText(set, "copy", outcome.copiedSet);
        set["already_collected"] = outcome.alreadyCollected;
    }
    nlohmann::json waves = nlohmann::json::array();
    for (const jobs::CollectedWave& wave : outcome.waves) {
        nlohmann::json entry{{"keygroup", wave.keygroup}, {"zone", wave.zone}};
        // PutName uses its own fixed keys, while "sample" and "stored" are keys chosen here, each
        // with a "_hex" beside it when the bytes are not UTF-8.
        PutName(entry, wave.name);
        PutText(entry, "sample", wave.sample);
        PutText(entry, "stored", wave.stored);
        waves.push_back(std::move(entry));
    }
    set["waves"] = std::move(waves);
    nlohmann::json missing = nlohmann::json::array();
    for (const jobs::ZonePath& zone : outcome.missing) {
        nlohmann::json entry{{"keygroup", zone.keygroup}, {"zone", zone.zone}};
        PutName(entry, zone.name);
        missing.push_back(std::move(entry));
    }
    set["missing"] = std::move(missing);
    return set;
}

int RunCollect(const CollectOptions& options) {
    const std::string into = AbsolutePaths({options.into}).front();
    std::error_code error;
    // A folder that does not exist yet is accepted; only something else already at that path is
    // refused, before the job starts. The overloads taking an error code do not throw: if the path
    // cannot be examined, exists answers false and the job goes ahead.
    if (std::filesystem::exists(sts::PathOf(into), error) &&
        !std::filesystem::is_directory(sts::PathOf(into), error)) {
        ShowText("--into " + into + " is no folder");
        return kExitUsage;
    }
    // The flag, not an empty string, tells whether --prefix was given. Without it the copied sets'
    // paths begin with the absolute target folder.
    jobs::CollectedSamples samples(into, options.hasPrefix ? options.prefix : into);
    const bool dryRun = options.report.dryRun;
    jobs::CollectRun run;
    {
        BatchControl control("collect");
        run = jobs::CollectSets(options.sets, samples, control.Options({.dryRun = dryRun}));
    }
    int status = run.batch.cancelled ? InterruptedStatus() : kExitCompleted;
    // Failure replaces only a completed status, so an interrupted run keeps its own: after Ctrl+C
    // it stays 130 even if a set failed too.
    const auto failed = [&status] { status = status == kExitCompleted ? kExitFailed : status; };
    nlohmann::json sets = nlohmann::json::array();
    // run.sets and run.batch.sets are read at the same index, so they must stay in the same order,
    // with a batch entry for each outcome.
    for (std::size_t i = 0; i < run.sets.size(); ++i) {
        const jobs::CollectOutcome& outcome = run.sets[i];
        // A set with missing waves still counts as made, since its copy exists, but the next test
        // makes the exit status a failure.
        const bool made = outcome.result == jobs::CollectOutcome::Collected ||
                          outcome.result == jobs::CollectOutcome::WavesMissing;
        if (!made || !outcome.missing.empty()) {
            failed();
        }
        if (options.report.json) {
            sets.push_back(CollectJson(run.batch.sets[i].path, outcome, made));
            continue;
        }
        if (!made) {
            std::cout.flush();
            ShowOutcome(outcome);
            continue;
        }
        const std::string& set = outcome.path;
        const std::string waves =
            std::to_string(outcome.waves.size()) + (outcome.waves.size() == 1 ? " wave" : " waves");
        // "Already collected" is tested before the dry run, so such a set reads the same in both.
        // Otherwise a dry run gives, say, "3 waves would be collected" and a real one "3 waves
        // collected".
        std::cout << set << " -> " << ShownPath(outcome.copiedSet) << ": "
                  << (outcome.alreadyCollected ? "already collected, with its " + waves + "\n"
                      : dryRun                 ? waves + " would be collected\n"
                                               : waves + " collected\n");
        if (dryRun) {
            for (const jobs::CollectedWave& wave : outcome.waves) {
                std::cout << "  keygroup " << wave.keygroup << " zone " << wave.zone << ": "
                          << ShownPath(wave.name) << " -> " << ShownPath(wave.sample) << "\n";
            }
        }
        // A warning, which makes the exit status 1: on standard error.
        std::cout.flush();
        for (const jobs::ZonePath& zone : outcome.missing) {
            ShowText(set + ": keygroup " + std::to_string(zone.keygroup) + " zone " +
                     std::to_string(zone.zone) + ": " + ShownPath(zone.name) +
                     " is missing; the copy keeps the path");
        }
    }
    // This must come before the JSON is built, as the document records the final exit status.
    if (!run.batch.flushed) {
        failed();
    }
    if (options.report.json) {
        ShowJson(
            BatchJson("collect", options.report, BatchEnd::Of(run.batch), std::move(sets), status));
        // The loop above printed no messages in JSON mode, so the failed sets get theirs here.
        // Missing waves are not repeated as text, because the document already lists them.
        for (const jobs::CollectOutcome& outcome : run.sets) {
            if (outcome.result != jobs::CollectOutcome::Collected &&
                outcome.result != jobs::CollectOutcome::WavesMissing) {
                ShowOutcome(outcome);
            }
        }
    }
    std::cout.flush();
    if (!run.batch.flushed) {
        ShowText("could not flush " + into + " to the disk: " + run.batch.flushReason);
    }
    if (run.batch.cancelled) {
        // The first number counts the sets that have an outcome, so stopping after 4 of 10 reads
        // "interrupted after 4 of 10 sets".
        ShowText("interrupted after " + std::to_string(run.sets.size()) + " of " +
                 std::to_string(options.sets.size()) +
                 " sets; nothing was collected for the ones after");
    }
    return status;
}

}  // namespace

void AddCollectCommand(CLI::App* command, CommandContext& context) {
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto options = std::make_shared<CollectOptions>();
    command->add_option("--into", options->into, "The folder to collect into")
        ->type_name("DIR")
        ->required();
    CLI::Option* prefix = command->add_option(
        "--prefix", options->prefix,
        "What the copied sets' paths begin with in place of DIR: P/samples/NAME, for the "
        "machine the folder moves to");
    prefix->type_name("P");
    AddReportOptions(command, options->report);
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(
        ExampleFooter("stskit collect --into /media/usb/kit --prefix 'D:\\kit' kit.sts"));
    // The count is known only once the arguments are parsed, so hasPrefix is set here and not
    // where the option is declared.
    command->callback([options, prefix, &context] {
        options->hasPrefix = prefix->count() > 0;
        context.status = RunCollect(*options);
    });
}

}  // namespace cli
