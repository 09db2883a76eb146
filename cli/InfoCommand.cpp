// `stskit info [--json] FILE...`: what each sample-set file holds, and its problems.
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/InfoPrinter.h"
#include "sts/SetReport.h"

namespace cli {
namespace {

struct InfoOptions {
    bool json = false;
    std::vector<std::string> files;
};

int RunInfo(const InfoOptions& options) {
    int status = kExitCompleted;
    std::vector<SetReport> reports;
    bool shown = false;
    for (const std::string& path : options.files) {
        std::string error;
        std::optional<SetReport> report = sts::ReadSetReport(path, error);
        if (!report) {
            std::cerr << "stskit info: " << error << "\n";
            status = kExitFailed;
            continue;
        }
        if (options.json) {
            reports.push_back(std::move(*report));
        } else {
            std::cout << (shown ? "\n" : "") << FormatReport(*report);
            shown = true;
        }
    }
    if (options.json) {
        std::cout << FormatJson(reports);
    }
    std::cout.flush();
    return status;
}

}  // namespace

void AddInfoCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Show the header fields, keygroups and problems of sample-set files.");
    command->add_flag("--json", options->json, "Print one JSON array, an object per file");
    command->add_option("FILE", options->files, "Sample-set files to show")
        ->type_name("")
        ->required();
    command->callback([options, &status] { status = RunInfo(*options); });
}

}  // namespace cli
