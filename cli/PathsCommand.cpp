// `stskit paths [--json] SET...`, `stskit check [--search DIR]... [--json] SET...` and
// `stskit check --portable [--json] SET...`: the wave paths a set names, the ones that name no
// file here, and what in them would break on another computer.
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/InOrder.h"
#include "cli/JsonText.h"
#include "cli/PathText.h"
#include "cli/SetInput.h"
#include "jobs/PathJobs.h"
#include "jobs/Portability.h"

namespace cli {
namespace {

// Lists the wave paths of sample sets, reports those that are missing and checks paths for
// portability. Listing and the missing-file check share ForEachListedSet, which reads the sets
// ahead and hands them over in command-line order; the portability check gets all its results from
// one jobs::CheckPortability call. Parsing fills the options record, and a callback then picks the
// run function and stores its exit status in the context. Listing writes its JSON set by set,
// while the two checks build a JSON value and dump it at the end.
struct PathsOptions {
    bool json = false;
    bool portable = false;
    std::vector<std::string> folders;
    std::vector<std::string> sets;
};

// Lists the wave paths of each set in turn and hands them to `each`; a set that cannot be read is
// reported and makes the answer kExitFailed.
int ForEachListedSet(
    const std::vector<std::string>& sets,
    const std::function<void(const std::string&, const jobs::ListOutcome&)>& each) {
    int status = kExitCompleted;
    // The sets that come next are read, and their paths looked for, on a few threads meanwhile.
    InOrder<jobs::ListOutcome> lists(sets.size(), [&sets](std::size_t i) {
        // May run on another thread and ahead of its turn, so it does nothing but read the set and
        // return the outcome; printing is left to the loop below.
        return sets[i] == kStandardInput ? ListStandardInput() : jobs::ListPaths(sets[i]);
    });
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string& set = sets[i];
        // Taking the results by index keeps the output in the order of the arguments, whichever
        // set was read first.
        const jobs::ListOutcome listed = lists.Take(i);
        if (!listed.Done()) {
            // Lines of earlier sets go out before the message about this one. The loop then
            // carries on, so one unreadable set does not hide the rest, but the status stays
            // kExitFailed.
            std::cout.flush();
            ShowOutcome(listed);
            status = kExitFailed;
            continue;
        }
        each(set, listed);
        if (!OutputOk()) {
            break;  // nothing more would reach the reader; FinishOutput says why
        }
    }
    return status;
}

// One set's object of `paths --json`, laid out as an item of the top array.
void AppendPathsJson(std::string& out, const std::string& set, const jobs::ListOutcome& listed) {
    // The members in the order of their keys' bytes, as every JSON text of stskit has them.
    JsonContainer object(out, 1, true);
    AppendJsonString(object.Member("path"), set);
    // Member writes the key and answers the same string, to which the new container adds its
    // bracket. The levels give the indent: members of the set's object (level 1) stand 4 spaces
    // in, items of this array (level 2) 6, and members of a zone (level 3) 8.
    JsonContainer zones(object.Member("zones"), object.Inner(), false);
    for (const jobs::ZonePath& zone : listed.zones) {
        JsonContainer entry(zones.Item(), zones.Inner(), true);
        // A new member has to go in at its place in byte order: exists, keygroup, name, name_hex,
        // zone. JsonContainer writes them as they come and does not sort.
        entry.Member("exists") += zone.exists ? "true" : "false";
        AppendJsonNumber(entry.Member("keygroup"), zone.keygroup);
        AppendJsonString(entry.Member("name"), zone.name);
        if (!jobs::IsUtf8(zone.name)) {
            AppendJsonString(entry.Member("name_hex"), jobs::HexBytes(zone.name));
        }
        AppendJsonNumber(entry.Member("zone"), zone.zone);
        entry.End();
    }
    // Containers share one string, so the inner one must be closed before the outer one, or the
    // brackets would cross.
    zones.End();
    object.End();
}

// Each set's zones are written as soon as the set is read, the JSON array too, so that memory
// stays the same whatever the number of sets.
int RunPaths(const PathsOptions& options) {
    std::string text;
    bool shown = false;
    if (options.json) {
        std::cout << '[';
    }
    const int status = ForEachListedSet(
        options.sets, [&](const std::string& set, const jobs::ListOutcome& listed) {
            text.clear();
            if (options.json) {
                // The separator goes before an item, not after it, because it is not known whether
                // a later set can be read. The first item follows the opening bracket directly,
                // the next ones a comma.
                text += shown ? ",\n  " : "\n  ";
                AppendPathsJson(text, set, listed);
            } else {
                text.append(set).append("\n");
                for (const jobs::ZonePath& zone : listed.zones) {
                    // A missing sample in keygroup 3, zone 1 gives "  3 1  missing  " and then its
                    // path. Both state texts are 11 characters long, so paths line up while the
                    // numbers have the same width.
                    text.append("  ")
                        .append(std::to_string(zone.keygroup))
                        .append(" ")
                        .append(std::to_string(zone.zone))
                        .append(zone.exists ? "  found    " : "  missing  ")
                        .append(ShownPath(zone.name))
                        .append("\n");
                }
            }
            // Set only for a set that was listed, so a failed first set leaves no stray comma.
            shown = true;
            std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
    if (options.json) {
        // With no set listed the array closes at once as "[]"; otherwise the bracket gets its own
        // line, as dump(2) would lay it out.
        std::cout << (shown ? "\n]\n" : "]\n");
    }
    std::cout.flush();
    return status;
}

int RunCheck(const PathsOptions& options) {
    std::optional<jobs::WaveIndex> index;
    if (!options.folders.empty()) {
        // Searched once, before any set is read; a folder named wrongly ends the command here as a
        // usage error.
        index = SearchFolders(options.folders);
        if (!index) {
            return kExitUsage;
        }
    }
    bool anyMissing = false;
    nlohmann::json array = nlohmann::json::array();
    const int status = ForEachListedSet(
        options.sets, [&](const std::string& set, const jobs::ListOutcome& listed) {
            nlohmann::json missing = nlohmann::json::array();
            for (const jobs::ZonePath& zone : listed.zones) {
                if (zone.exists) {
                    continue;
                }
                anyMissing = true;
                const std::vector<std::string> none;
                // Without --search the list is empty, just as it is when the search found nothing,
                // so the code below asks index, not found, to tell the two apart.
                const std::vector<std::string>& found = index ? index->Candidates(zone.name) : none;
                if (options.json) {
                    nlohmann::json entry{{"keygroup", zone.keygroup}, {"zone", zone.zone}};
                    PutName(entry, zone.name);
                    // The key is left out when no folder was searched; an empty array means that
                    // the search found no file of that name.
                    if (index) {
                        entry["candidates"] = found;
                    }
                    missing.push_back(std::move(entry));
                    continue;
                }
                std::cout << set << ": keygroup " << zone.keygroup << " zone " << zone.zone << ": "
                          << ShownPath(zone.name) << " is missing\n";
                if (!index) {
                    continue;
                }
                if (found.empty()) {
                    std::cout << "  no file of that name under the folders searched\n";
                } else if (found.size() == 1) {
                    std::cout << "  found: " << ShownPath(found.front()) << "\n";
                } else {
                    std::cout << "  found " << found.size() << " files of that name:\n";
                    for (const std::string& candidate : found) {
                        std::cout << "    " << ShownPath(candidate) << "\n";
                    }
                }
            }
            if (options.json) {
                // A set with nothing missing still gets its object, with an empty array. One that
                // could not be read gets none, as the callback is not called for it.
                array.push_back({{"path", set}, {"missing", std::move(missing)}});
            }
        });
    if (options.json) {
        std::cout << DumpJson(array);
    }
    std::cout.flush();
    // A missing sample fails the command even when all the sets could be read; otherwise the
    // status tells whether each of them was.
    return anyMissing ? kExitFailed : status;
}

// "1 finding", "2 findings".
std::string Counted(std::size_t count, const std::string& thing) {
    // Zero takes the plural too, as in "0 sets".
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

nlohmann::json FindingJson(const jobs::PortabilityFinding& finding) {
    nlohmann::json entry{{"keygroup", finding.keygroup}, {"zone", finding.zone}};
    PutName(entry, finding.name);
    entry["code"] = jobs::RuleCode(finding.rule);
    entry["message"] = finding.text;
    // Two rules carry more than the common members: CaseDiffers the spelling on disk, SameName the
    // other zone, with its set, that has the same file name. For other rules these keys are
    // absent.
    if (finding.rule == jobs::PortabilityRule::CaseDiffers) {
        PutText(entry, "on_disk", finding.onDisk);
    }
    if (finding.rule == jobs::PortabilityRule::SameName) {
        nlohmann::json other{{"keygroup", finding.other.keygroup}, {"zone", finding.other.zone}};
        PutText(other, "path", finding.other.set);
        PutName(other, finding.other.name);
        entry["other"] = std::move(other);
    }
    return entry;
}

nlohmann::json PortabilityJson(const jobs::PortabilityRun& run, int status) {
    nlohmann::json sets = nlohmann::json::array();
    for (const jobs::SetPortability& set : run.sets) {
        nlohmann::json entry = SetJson(set.path, set.Done() ? "checked" : "read-failed", set.Done(),
                                       set.text, set.reason);
        // A set that could not be read has no zones or findings member, so it cannot be mistaken
        // for one with no findings.
        if (set.Done()) {
            entry["zones"] = set.zones;
            nlohmann::json findings = nlohmann::json::array();
            for (const jobs::PortabilityFinding& finding : set.findings) {
                findings.push_back(FindingJson(finding));
            }
            entry["findings"] = std::move(findings);
        }
        sets.push_back(std::move(entry));
    }
    const jobs::PortabilityTotals& totals = run.totals;
    nlohmann::json codes = nlohmann::json::object();
    // Walks the rules by number, so a rule that found nothing is listed as well, with its count of
    // 0. This needs the enum's values to run from 0 without gaps.
    for (std::size_t rule = 0; rule < jobs::kPortabilityRules; ++rule) {
        codes[std::string(jobs::RuleCode(static_cast<jobs::PortabilityRule>(rule)))] =
            totals.byRule[rule];
    }
    return {{"command", "check"},
            {"portable", true},
            {"sets", std::move(sets)},
            {"totals",
             {{"sets", totals.sets},
              {"unreadable", totals.unreadable},
              {"zones", totals.zones},
              {"flagged_zones", totals.flaggedZones},
              {"findings", totals.findings},
              {"codes", std::move(codes)}}},
            {"exit_status", status}};
}

int RunPortable(const PathsOptions& options) {
    const jobs::PortabilityRun run = jobs::CheckPortability(options.sets);
    const jobs::PortabilityTotals& totals = run.totals;
    // One unreadable set is enough to fail the command, even with no findings.
    const int status = totals.findings > 0 || totals.unreadable > 0 ? kExitFailed : kExitCompleted;
    for (const jobs::SetPortability& set : run.sets) {
        // Tested before the JSON case, so that unreadable sets are reported in both forms of
        // output.
        if (!set.Done()) {
            ShowOutcome(set);
            continue;
        }
        if (options.json) {
            continue;
        }
        for (const jobs::PortabilityFinding& finding : set.findings) {
            std::cout << set.path << ": keygroup " << finding.keygroup << " zone " << finding.zone
                      << ": " << jobs::RuleCode(finding.rule) << ": " << ShownPath(finding.text)
                      << "\n";
        }
    }
    if (options.json) {
        std::cout << DumpJson(PortabilityJson(run, status));
    } else if (totals.findings > 0) {
        // Sets that could not be read are taken off the count: 3 findings in 2 of 40 paths, with 5
        // sets of which 1 is unreadable, end as "3 findings in 2 of 40 paths of 4 sets". Without
        // findings no summary is printed.
        std::cout << Counted(totals.findings, "finding") << " in " << totals.flaggedZones << " of "
                  << Counted(totals.zones, "path") << " of "
                  << Counted(totals.sets - totals.unreadable, "set") << "\n";
    }
    std::cout.flush();
    return status;
}

}  // namespace

void AddPathsCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<PathsOptions>();
    command->add_flag("--json", options->json,
                      "Print one JSON array, an object per set; a path that is not UTF-8 also "
                      "comes as name_hex, its bytes in hex");
    command->add_option("SET", options->sets, "Sample-set files; - reads one from standard input")
        ->type_name("")
        ->required();
    command->footer(ExampleFooter("stskit paths --json kit.sts"));
    command->callback([options, &context] {
        // Comes before RunPaths, which starts reading the sets, standard input among them, as soon
        // as it lists them.
        CheckStandardInputOnce(options->sets);
        context.status = RunPaths(*options);
    });
}

void AddCheckCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<PathsOptions>();
    // An option that fills a vector would otherwise take the arguments after it as well. With one
    // value for each --search, `--search DIR kit.sts` leaves kit.sts to SET.
    CLI::Option* search =
        command
            ->add_option("--search", options->folders,
                         "A folder to look for the missing files in, recursively (repeatable)")
            ->type_name("DIR")
            ->allow_extra_args(false);
    // The portability check looks at every path, found or not, so there is nothing to search for.
    command
        ->add_flag("--portable", options->portable,
                   "Report instead what in the paths would break on another computer or in one "
                   "folder: paths out of the set's folder, case that differs on disk, Windows' "
                   "and Mac paths, names Windows cannot store, paths too long for Windows, "
                   "samples of one file name")
        ->excludes(search);
    command->add_flag("--json", options->json,
                      "Print one JSON array, an object per set with its missing paths; with "
                      "--portable, one object with each set's findings and the totals");
    command
        ->add_option("SET", options->sets,
                     "Sample-set files; - reads one from standard input (not with --portable)")
        ->type_name("")
        ->required();
    command->footer(ExampleFooter("stskit check --search ~/Samples kit.sts") +
                    "  stskit check --portable *.sts\n");
    command->callback([options, &context] {
        CheckStandardInputOnce(options->sets);
        // Depends on two options together, so it is tested here, once both have been parsed.
        if (options->portable && std::find(options->sets.begin(), options->sets.end(),
                                           kStandardInput) != options->sets.end()) {
            // The callback runs inside the parse, so Run catches this as a ParseError and shows it
            // like any other usage error.
            throw CLI::ValidationError(
                "--portable looks at each set's folder, which a set from standard input (-) "
                "has none of");
        }
        context.status = options->portable ? RunPortable(*options) : RunCheck(*options);
    });
}

}  // namespace cli
