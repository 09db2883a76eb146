// `stskit paths [--json] SET...` and `stskit check [--search DIR]... [--json] SET...`: the wave
// paths a set names, and the ones that name no file here.
#include <functional>
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/PathJobs.h"

namespace cli {
namespace {

struct PathsOptions {
    bool json = false;
    std::vector<std::string> folders;
    std::vector<std::string> sets;
};

// Lists the wave paths of each set in turn and hands them to `each`; a set that cannot be read is
// reported and makes the answer kExitFailed.
int ForEachListedSet(
    const std::vector<std::string>& sets,
    const std::function<void(const std::string&, const jobs::ListOutcome&)>& each) {
    int status = kExitCompleted;
    for (const std::string& set : sets) {
        const jobs::ListOutcome listed = jobs::ListPaths(set);
        if (!listed.Done()) {
            ShowOutcome(listed);
            status = kExitFailed;
            continue;
        }
        each(set, listed);
    }
    return status;
}

int RunPaths(const PathsOptions& options) {
    nlohmann::json array = nlohmann::json::array();
    const int status = ForEachListedSet(
        options.sets, [&](const std::string& set, const jobs::ListOutcome& listed) {
            if (options.json) {
                nlohmann::json zones = nlohmann::json::array();
                for (const jobs::ZonePath& zone : listed.zones) {
                    nlohmann::json entry{{"keygroup", zone.keygroup}, {"zone", zone.zone}};
                    PutName(entry, zone.name);
                    entry["exists"] = zone.exists;
                    zones.push_back(std::move(entry));
                }
                array.push_back({{"path", set}, {"zones", std::move(zones)}});
                return;
            }
            std::cout << set << "\n";
            for (const jobs::ZonePath& zone : listed.zones) {
                std::cout << "  " << zone.keygroup << " " << zone.zone << "  "
                          << (zone.exists ? "found  " : "missing") << "  " << ShownPath(zone.name)
                          << "\n";
            }
        });
    if (options.json) {
        std::cout << DumpJson(array);
    }
    std::cout.flush();
    return status;
}

int RunCheck(const PathsOptions& options) {
    std::optional<jobs::WaveIndex> index;
    if (!options.folders.empty()) {
        index = SearchFolders(options.folders, "check");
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
                const std::vector<std::string>& found = index ? index->Candidates(zone.name) : none;
                if (options.json) {
                    nlohmann::json entry{{"keygroup", zone.keygroup}, {"zone", zone.zone}};
                    PutName(entry, zone.name);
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
                array.push_back({{"path", set}, {"missing", std::move(missing)}});
            }
        });
    if (options.json) {
        std::cout << DumpJson(array);
    }
    std::cout.flush();
    return anyMissing ? kExitFailed : status;
}

}  // namespace

void AddPathsCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<PathsOptions>();
    command->add_flag("--json", options->json,
                      "Print one JSON array, an object per set; a path that is not UTF-8 also "
                      "comes as name_hex, its bytes in hex");
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(ExampleFooter("stskit paths --json kit.sts"));
    command->callback([options, &context] { context.status = RunPaths(*options); });
}

void AddCheckCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<PathsOptions>();
    command
        ->add_option("--search", options->folders,
                     "A folder to look for the missing files in, recursively (repeatable)")
        ->type_name("DIR")
        ->allow_extra_args(false);
    command->add_flag("--json", options->json,
                      "Print one JSON array, an object per set with its missing paths");
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(ExampleFooter("stskit check --search ~/Samples kit.sts"));
    command->callback([options, &context] { context.status = RunCheck(*options); });
}

}  // namespace cli
