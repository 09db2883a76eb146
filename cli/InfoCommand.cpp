// `stskit info [--json] FILE...`: what each sample-set file holds, and its problems.
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/InOrder.h"
#include "cli/InfoPrinter.h"
#include "cli/JsonText.h"
#include "cli/PathText.h"
#include "cli/SetInput.h"
#include "jobs/SetFacts.h"
#include "sts/SetReport.h"

namespace cli {
namespace {

struct InfoOptions {
    bool json = false;
    std::vector<std::string> files;
};

// What one file gives: its report's text, or the message that names it.
struct InfoItem {
    bool shown = false;
    std::string text;
};

InfoItem ReadInfo(const std::string& path, bool json) {
    InfoItem item;
    // The file is read whole first, so that a FIFO or a device is refused, not waited on.
    const jobs::ReportOutcome read =
        path == kStandardInput ? ReportOfStandardInput() : jobs::ReadReport(path);
    if (read.result == jobs::ReportOutcome::NotASet) {
        // Its fields would be bytes of something else: nothing of it is shown.
        item.text = "\"" + path + "\" is not a sample set (" + read.reason + ")";
    } else if (!read.Done()) {
        item.text =
            "cannot read \"" + path + "\"" + (read.reason.empty() ? "" : ": " + read.reason);
    } else {
        item.shown = true;
        if (json) {
            AppendReportJson(item.text, read.report, 1);
        } else {
            item.text = FormatReport(read.report);
        }
    }
    return item;
}

// Each file's report is written as soon as it is read, the JSON array too, so that memory stays
// the same whatever the number of files; the files that come next are read and formatted on a
// few threads meanwhile.
int RunInfo(const InfoOptions& options) {
    int status = kExitCompleted;
    const std::vector<std::string>& files = options.files;
    InOrder<InfoItem> items(files.size(),
                            [&](std::size_t i) { return ReadInfo(files[i], options.json); });
    std::string text;
    bool shown = false;
    if (options.json) {
        text += '[';
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        InfoItem item = items.Take(i);
        if (!item.shown) {
            std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            std::cout.flush();
            ShowText(item.text);
            status = kExitFailed;
            continue;
        }
        if (options.json) {
            text += shown ? ",\n  " : "\n  ";
        } else if (shown) {
            text += "\n";
        }
        text += item.text;
        shown = true;
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
        if (!OutputOk()) {
            break;  // nothing more would reach the reader; FinishOutput says why
        }
    }
    if (options.json) {
        text += shown ? "\n]\n" : "]\n";
    }
    std::cout << text;
    std::cout.flush();
    return status;
}

}  // namespace

void AddInfoCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<InfoOptions>();
    command->add_flag("--json", options->json, "Print one JSON array, an object per file");
    command
        ->add_option("FILE", options->files,
                     "Sample-set files to show; - reads one from standard input")
        ->type_name("")
        ->required();
    command->footer(ExampleFooter("stskit info kit.sts") + "  stskit info --json *.sts\n");
    command->callback([options, &context] {
        CheckStandardInputOnce(options->files);
        context.status = RunInfo(*options);
    });
}

}  // namespace cli
