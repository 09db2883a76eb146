// `stskit info [--json] FILE...`: what each sample-set file holds, and its problems.
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/InfoPrinter.h"
#include "store/Reads.h"
#include "sts/SetReport.h"
#include "sts/Stream.h"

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
        std::vector<unsigned char> bytes;
        if (const store::FileStatus read = store::ReadRegularFile(path, bytes); !read.ok) {
            std::cerr << "stskit info: cannot read \"" << path << "\": " << read.reason << "\n";
            status = kExitFailed;
            continue;
        }
        sts::MemoryStream stream(std::move(bytes));
        std::optional<SetReport> report;
        if (stream.get() != nullptr) {
            report = sts::ReadSetReport(stream.get(), path);
        }
        if (!report) {
            std::cerr << "stskit info: cannot read \"" << path << "\"\n";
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
