// `stskit create [--template PATH] WAVE...`: Corvane's conversion of each wave path into a set.
#include <memory>

#include "cli/CommandLine.h"
#include "jobs/Conversion.h"
#include "sts/SystemPath.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The folder that holds the template for a --template value: the value itself when it is a
// folder, its folder when it names a file called xxxxxxxxxxxy.sts; nothing otherwise. The
// conversion always reads the template of that name from a folder.
std::optional<fs::path> TemplateFolder(const std::string& value) {
    std::error_code error;
    fs::path path = fs::absolute(sts::PathOf(value), error);
    if (value.empty() || error) {
        return std::nullopt;
    }
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    if (path.filename() == jobs::kTemplateName) {
        return path.parent_path();
    }
    if (fs::is_directory(path, error)) {
        return path;
    }
    return std::nullopt;
}

struct CreateOptions {
    std::string templatePath;
    std::vector<std::string> waves;
};

int RunCreate(const CreateOptions& options, const fs::path& startupDir) {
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
    int status = kExitCompleted;
    for (const jobs::CreateOutcome& outcome :
         jobs::ConvertWaves(AbsolutePaths(options.waves), sts::TextOf(folder))) {
        if (!outcome.Done()) {
            ShowOutcome(outcome);
            status = kExitFailed;
        }
    }
    return status;
}

}  // namespace

void AddCreateCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<CreateOptions>();
    command
        ->add_option("--template", options->templatePath,
                     "The template: a folder holding xxxxxxxxxxxy.sts, or that file itself "
                     "(default: xxxxxxxxxxxy.sts in the current directory)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return TemplateFolder(value)
                           ? std::string()
                           : "must be a folder or a file named xxxxxxxxxxxy.sts, not \"" + value +
                                 "\"";
            },
            ""))
        ->type_name("PATH");
    command->add_option("WAVE", options->waves, "Wave file paths")->type_name("")->required();
    command->callback(
        [options, &context] { context.status = RunCreate(*options, context.startupDir); });
}

}  // namespace cli
