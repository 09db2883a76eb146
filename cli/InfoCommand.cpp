// `stskit info [--json] FILE...`: what each sample-set file holds, and its problems.
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/InfoPrinter.h"
#include "jobs/SetFacts.h"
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
        // The file is read whole first, so that a FIFO or a device is refused, not waited on.
        jobs::ReportOutcome read = jobs::ReadReport(path);
        if (read.result == jobs::ReportOutcome::NotASet) {
            // Its fields would be bytes of something else: nothing of it is shown.
            std::cerr << "stskit info: \"" << path << "\" is not a sample set (" << read.reason
                      << ")\n";
            status = kExitFailed;
            continue;
        }
        if (!read.Done()) {
            std::cerr << "stskit info: cannot read \"" << path << "\""
                      << (read.reason.empty() ? "" : ": " + read.reason) << "\n";
            status = kExitFailed;
            continue;
        }
        if (options.json) {
            reports.push_back(std::move(read.report));
        } else {
            std::cout << (shown ? "\n" : "") << FormatReport(read.report);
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

void AddInfoCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<InfoOptions>();
    command->add_flag("--json", options->json, "Print one JSON array, an object per file");
    command->add_option("FILE", options->files, "Sample-set files to show")
        ->type_name("")
        ->required();
    command->callback([options, &context] { context.status = RunInfo(*options); });
}

}  // namespace cli
