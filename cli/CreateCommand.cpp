// `stskit create [--template PATH] WAVE...`: Corvane's conversion of each wave path into a set.
#include <iostream>
#include <memory>

#include "cli/BatchControl.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/Conversion.h"
#include "sts/SystemPath.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The folder that holds the template for a --template value: the value itself when it is a
// folder, its folder when it names a file called xxxxxxxxxxxy.sts; nothing otherwise. The
// conversion always reads the template of that name from a folder.
std::optional<fs::path> TemplateFolder(const std::string& value) {
    // The error_code overloads report a failure through error instead of throwing, so a bad value
    // ends as nullopt here and in the is_directory test below.
    std::error_code error;
    fs::path path = fs::absolute(sts::PathOf(value), error);
    if (value.empty() || error) {
        return std::nullopt;
    }
    // A trailing separator leaves the path without a filename. Taking the parent turns "kits/"
    // into "kits", so the name test below sees the last real component.
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    // The name alone decides here, before the file system is asked: "kits/xxxxxxxxxxxy.sts" gives
    // "kits" whether or not the file exists.
    if (path.filename() == jobs::kTemplateName) {
        return path.parent_path();
    }
    if (fs::is_directory(path, error)) {
        return path;
    }
    return std::nullopt;
}

// The names of the outcomes in JSON results, in the order of CreateOutcome::Result.
constexpr const char* kResultNames[] = {
    "created",         "template-missing", "template-too-short", "path-refused", "set-not-created",
    "set-not-written", "reopen-failed",    "write-error",        "set-in-use",   "cancelled"};

// The parser writes into these fields by reference, so the object has to outlive AddCreateCommand;
// the callback's shared pointer sees to that.
struct CreateOptions {
    ReportOptions report;
    std::string templatePath;
    std::vector<std::string> waves;
};

// Settles the template folder, converts all the waves, then goes over the outcomes three times:
// for flush trouble, for the results on standard output, and for the messages of those that
// failed. Returns the exit status.
int RunCreate(const CreateOptions& options, const fs::path& startupDir) {
    // The startup folder matters only when no template was given, so an unreadable one is no error
    // beside --template.
    if (options.templatePath.empty() && startupDir.empty()) {
        ShowText(
            "Could not read the current directory to find xxxxxxxxxxxy.sts in it. Name the "
            "template with --template");
        return kExitFailed;
    }
    fs::path folder = startupDir;
    if (!options.templatePath.empty()) {
        // Checked while parsing; the folder may have gone since.
        const std::optional<fs::path> given = TemplateFolder(options.templatePath);
        if (!given) {
            ShowText("Could not find the template " + options.templatePath);
            return kExitFailed;
        }
        folder = *given;
    }
    std::vector<jobs::CreateOutcome> outcomes;
    {
        // The inner block ends control's life as soon as the conversion returns, before any result
        // is reported.
        BatchControl control("create");
        outcomes = jobs::ConvertWaves(AbsolutePaths(options.waves), sts::TextOf(folder),
                                      control.Options({.dryRun = options.report.dryRun}));
    }
    // Only the last outcome is looked at, so this relies on a cancelled batch ending with its
    // Cancelled entry.
    const bool cancelled =
        !outcomes.empty() && outcomes.back().result == jobs::CreateOutcome::Cancelled;
    int status = cancelled ? InterruptedStatus() : kExitCompleted;
    // The Cancelled entry stands for no finished wave and is taken off the count: five waves with
    // three outcomes, the last one Cancelled, give 5 and 2.
    BatchEnd end{options.waves.size(), outcomes.size() - (cancelled ? 1 : 0), cancelled};
    for (const jobs::CreateOutcome& outcome : outcomes) {
        // When several outcomes are unflushed, the reason of the last one is kept.
        if (outcome.unflushed) {
            end.flushed = false;
            end.flushReason = outcome.reason;
        }
    }
    nlohmann::json sets = nlohmann::json::array();
    for (const jobs::CreateOutcome& outcome : outcomes) {
        // Only a completed status is turned into a failed one, so the status of an interrupted
        // batch stays as it is.
        if (!outcome.Done() && status == kExitCompleted) {
            status = kExitFailed;
        }
        if (outcome.result == jobs::CreateOutcome::Cancelled) {
            continue;
        }
        if (options.report.json) {
            // The enum value is the index into kResultNames, so a new CreateOutcome result needs
            // its name at the same position in that array.
            nlohmann::json set = SetJson(outcome.path, kResultNames[outcome.result], outcome.Done(),
                                         outcome.text, outcome.reason);
            set["replaced"] = outcome.replaced;
            sets.push_back(std::move(set));
        } else if (options.report.dryRun && outcome.Done()) {
            std::cout << ShownPath(outcome.path)
                      << (outcome.replaced ? ": would be replaced\n" : ": would be made\n");
        }
    }
    if (options.report.json) {
        // Written after the loop because the batch object carries the final status, which any
        // outcome may still have changed.
        ShowJson(BatchJson("create", options.report, end, std::move(sets), status));
    }
    // Flushed first so that the results are out before the messages that follow.
    std::cout.flush();
    for (const jobs::CreateOutcome& outcome : outcomes) {
        if (!outcome.Done()) {
            ShowOutcome(outcome);
        }
    }
    return status;
}

}  // namespace

// The options are bound by reference and shared with the callback, which keeps them alive until
// parsing is over. The context is held by reference and must outlive the app.
void AddCreateCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<CreateOptions>();
    command
        ->add_option("--template", options->templatePath,
                     "The template: a folder holding xxxxxxxxxxxy.sts, or that file itself "
                     "(default: xxxxxxxxxxxy.sts in the current directory)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // For CLI11 an empty string means the value is valid, and any other text is the
                // error shown. The folder found is dropped here; RunCreate works it out again.
                return TemplateFolder(value)
                           ? std::string()
                           : "must be a folder or a file named xxxxxxxxxxxy.sts, not \"" + value +
                                 "\"";
            },
            ""))
        ->type_name("PATH");
    AddReportOptions(command, options->report);
    command->add_option("WAVE", options->waves, "Wave file paths")->type_name("")->required();
    command->footer(ExampleFooter("stskit create --template ~/templates *.wav"));
    command->callback(
        [options, &context] { context.status = RunCreate(*options, context.startupDir); });
}

}  // namespace cli
