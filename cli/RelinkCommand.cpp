// `stskit relink --from OLD --to NEW [--dry-run] SET...`,
// `stskit relink --search DIR... [--dry-run] SET...` and
// `stskit relink --rules FILE [--dry-run] SET...`: wave paths pointed at where the waves are now,
// each set all or nothing.
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/PathJobs.h"
#include "sts/CodePage.h"

namespace cli {
namespace {

// The names of the outcomes in JSON results, in the order of RelinkOutcome::Result.
constexpr const char* kResultNames[] = {"relinked",     "read-failed",   "in-use",
                                        "path-refused", "commit-failed", "changed"};

// The command line as RunRelink takes it. AddRelinkCommand binds the fields to the options, and
// the parser refuses a mix of `from`/`to`, `folders` and `rulesFile`. RunRelink tells the mode by
// which of them is filled: folders mean a search, a rules file means rules, and with neither the
// run uses `from` and `to`.
struct RelinkOptions {
    std::string from;
    std::string to;
    std::vector<std::string> folders;
    std::string rulesFile;
    unsigned fromCodePage = 0;  // 0: the stored paths read as this system reads them
    ReportOptions report;
    std::vector<std::string> sets;
};

// A path left as it is, on standard error: a warning, which makes the exit status 1.
void ShowUnresolved(const std::string& set, const jobs::UnresolvedPath& path, bool byRules) {
    std::string text = set + ": keygroup " + std::to_string(path.keygroup) + " zone " +
                       std::to_string(path.zone) + ": " + ShownPath(path.name) + " is missing and ";
    if (byRules) {
        // No tries means that no rule applied to the path; otherwise the paths the rules led to
        // follow, one to a line.
        if (path.tried.empty()) {
            text += "no rule matches it";
        } else {
            text += "no file is where the rules point it";
            for (const std::string& tried : path.tried) {
                text += "\n    " + ShownPath(tried);
            }
        }
    } else if (path.candidates.empty()) {
        text += "no file of that name lies under the folders searched";
    } else {
        // The files found are listed under their count, so a wave with two namesakes gives "2
        // files of that name lie under them" and two indented paths.
        text += std::to_string(path.candidates.size()) + " files of that name lie under them";
        for (const std::string& candidate : path.candidates) {
            text += "\n    " + ShownPath(candidate);
        }
    }
    ShowText(text + "\n  left as it is");
}

// The paths as JSON names: each an object with `name` (and `name_hex`).
nlohmann::json NamesJson(const std::vector<std::string>& paths) {
    // Made an array from the start, so that no paths come out as [] and not as null, which a
    // default json value would be.
    nlohmann::json names = nlohmann::json::array();
    for (const std::string& path : paths) {
        nlohmann::json one;
        PutName(one, path);
        names.push_back(std::move(one));
    }
    return names;
}

// Prepares the index or the rules first, so that a bad folder or rules file ends the command
// before any set is opened. Then it runs the batch, and shows the outcomes as one JSON document or
// as text set by set. The result is the exit status: completed, failed when a set failed or kept
// an unresolved path, or the interrupted status.
int RunRelink(const RelinkOptions& options) {
    std::optional<jobs::WaveIndex> index;
    if (!options.folders.empty()) {
        index = SearchFolders(options.folders);
        if (!index) {
            return kExitUsage;
        }
    }
    const bool byRules = !options.rulesFile.empty();
    jobs::RuleTable rules;
    if (byRules) {
        // A rules file that cannot be used is a bad argument: nothing is touched.
        jobs::RulesLoad load = jobs::LoadRules(options.rulesFile);
        if (!load.Done()) {
            ShowOutcome(load);
            return kExitUsage;
        }
        rules = std::move(load.rules);
    }
    const bool dryRun = options.report.dryRun;
    jobs::RelinkRun relinked;
    {
        // The control lives only for this block: it is destroyed before the status is worked out
        // and anything is shown.
        BatchControl control("relink");
        const jobs::RunOptions run =
            control.Options({.dryRun = dryRun, .listChanges = options.report.json});
        relinked = index     ? jobs::RelinkSetsBySearch(options.sets, *index, run)
                   : byRules ? jobs::RelinkSetsByRules(options.sets, rules, run)
                             : jobs::RelinkSets(options.sets, options.from, options.to, run,
                                                options.fromCodePage);
    }
    // An interruption outranks a failure: the steps below turn the status into kExitFailed only
    // while it is still kExitCompleted, so a cancelled run with a failed set keeps the interrupted
    // status.
    int status = relinked.batch.cancelled ? InterruptedStatus() : kExitCompleted;
    if (options.report.json) {
        nlohmann::json sets = nlohmann::json::array();
        // `relinked.sets` and `relinked.batch.sets` are read side by side, so entry i of both must
        // be about the same set. The result's value is the index into kResultNames, so a new
        // result needs its name there at the same place.
        for (std::size_t i = 0; i < relinked.sets.size(); ++i) {
            const jobs::RelinkOutcome& outcome = relinked.sets[i];
            nlohmann::json set = SetJson(relinked.batch.sets[i], kResultNames[outcome.result],
                                         outcome.Done(), outcome.text, outcome.reason);
            nlohmann::json unresolved = nlohmann::json::array();
            for (const jobs::UnresolvedPath& path : outcome.unresolved) {
                nlohmann::json entry{{"keygroup", path.keygroup}, {"zone", path.zone}};
                PutName(entry, path.name);
                // The key tells the modes apart: `tried` holds where the rules pointed,
                // `candidates` the files found by name.
                if (byRules) {
                    entry["tried"] = NamesJson(path.tried);
                } else {
                    entry["candidates"] = NamesJson(path.candidates);
                }
                unresolved.push_back(std::move(entry));
            }
            set["unresolved"] = std::move(unresolved);
            sets.push_back(std::move(set));
            // A set can be done and still count as failed here: three paths changed and one left
            // unresolved gives kExitFailed.
            if (!outcome.Done() || !outcome.unresolved.empty()) {
                status = status == kExitCompleted ? kExitFailed : status;
            }
        }
        // Comes after the loop because the JSON carries the exit status, which the loop may still
        // change.
        ShowJson(BatchJson("relink", options.report, BatchEnd::Of(relinked.batch), std::move(sets),
                           status));
        // Pushes the JSON out before the messages about failed sets, so that the two do not mix
        // where both streams go to one place.
        std::cout.flush();
        for (const jobs::RelinkOutcome& outcome : relinked.sets) {
            if (!outcome.Done()) {
                ShowOutcome(outcome);
            }
        }
    }
    for (const jobs::RelinkOutcome& outcome : relinked.sets) {
        // With JSON the loop above has already shown the sets and settled the status, so nothing
        // is left to do here.
        if (options.report.json) {
            break;
        }
        const std::string& set = outcome.path;
        if (!outcome.Done()) {
            std::cout.flush();
            ShowOutcome(outcome);
            status = status == kExitCompleted ? kExitFailed : status;
            continue;
        }
        // One change reads "1 path changed", none or several read "0 paths changed" or "2 paths
        // changed"; a dry run says "would change" and lists each change below.
        const std::size_t count = outcome.changes.size();
        std::cout << set << ": " << count << (count == 1 ? " path" : " paths")
                  << (dryRun ? " would change" : " changed") << "\n";
        if (dryRun) {
            for (const jobs::PathChange& change : outcome.changes) {
                std::cout << "  " << change.keygroup << " " << change.zone << ": "
                          << ShownPath(change.from) << " -> " << ShownPath(change.to) << "\n";
            }
        }
        // The set's own lines must be out before its warnings, which go to the other stream.
        std::cout.flush();
        for (const jobs::UnresolvedPath& path : outcome.unresolved) {
            ShowUnresolved(set, path, byRules);
            status = status == kExitCompleted ? kExitFailed : status;
        }
    }
    std::cout.flush();
    // Shown with JSON too. The count is of sets that have an outcome, failed ones included: 2
    // outcomes for 5 sets named give "interrupted after 2 of 5 sets".
    if (relinked.batch.cancelled) {
        ShowText("interrupted after " + std::to_string(relinked.sets.size()) + " of " +
                 std::to_string(options.sets.size()) +
                 " sets; the ones after were left as they were");
    }
    return status;
}

// An empty answer from the check accepts the value. RunRelink takes an empty `rulesFile` as no
// rules at all, so without this check `--rules ""` would pass the callback's count and run as
// --from and --to with both empty.
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; },
        "");
}

}  // namespace

// The parser writes into the fields of `options` after this function has returned, so they live in
// a shared object that the callback keeps alive. `context` is held by reference and must outlive
// the command.
void AddRelinkCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<RelinkOptions>();
    CLI::Option* from =
        command->add_option("--from", options->from, "The folder the paths name now")
            ->type_name("OLD")
            ->check(NotEmpty());
    CLI::Option* to = command->add_option("--to", options->to, "The folder they are to name")
                          ->type_name("NEW")
                          ->check(NotEmpty());
    // Each --search takes one folder only. Without allow_extra_args(false), `--search A kit.sts`
    // would take kit.sts as a second folder and leave no SET.
    CLI::Option* search =
        command
            ->add_option("--search", options->folders,
                         "A folder to find missing waves in, recursively (repeatable)")
            ->type_name("DIR")
            ->allow_extra_args(false)
            ->check(NotEmpty());
    CLI::Option* rules =
        command
            ->add_option("--rules", options->rulesFile,
                         "A rules file: FROM<TAB>TO a line, the first rule that finds a wave moves "
                         "it")
            ->type_name("FILE")
            ->check(NotEmpty());
    command
        ->add_option("--from-codepage", options->fromCodePage,
                     "The code page the sets store their paths in (1252, 932, 936, 950, 65001), "
                     "read before matching --from")
        ->type_name("N")
        ->needs(from)
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The tests run in this order to keep std::stoul from throwing: the text is not
                // empty, has at most five characters and holds digits only, so the number is at
                // most 99999. "+932" is refused for its sign, "123456" for its length.
                const bool known = !text.empty() && text.size() < 6 &&
                                   text.find_first_not_of("0123456789") == std::string::npos &&
                                   sts::IsKnownCodePage(static_cast<unsigned>(std::stoul(text)));
                return known ? "" : "is no code page stskit reads (" + sts::KnownCodePages() + ")";
            },
            ""));
    // --from and --to come as a pair, and the three ways exclude one another. As --from-codepage
    // needs --from, it cannot go with --search or --rules either.
    from->needs(to);
    to->needs(from);
    search->excludes(from);
    search->excludes(to);
    rules->excludes(from);
    rules->excludes(to);
    rules->excludes(search);
    command->add_flag("--dry-run", options->report.dryRun, "Show each change; write nothing");
    AddJsonOption(command, options->report);
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(ExampleFooter("stskit relink --from 'C:\\Samples' --to ~/Samples kit.sts") +
                    "  stskit relink --search ~/Samples --dry-run kit.sts\n"
                    "  stskit relink --rules moved.rules *.sts\n");
    command->callback([options, search, from, rules, &context] {
        // The exclusions cannot demand that one of the ways is given, so that is tested here, once
        // parsing has counted the options. --to needs no test, since it is refused without --from.
        if (from->count() == 0 && search->count() == 0 && rules->count() == 0) {
            throw CLI::ValidationError("relink needs --from and --to, --search, or --rules");
        }
        context.status = RunRelink(*options);
    });
}

}  // namespace cli
