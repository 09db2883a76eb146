// `stskit add --set FILE WAVE...`: Mellish's adding of wave paths into empty keygroups.
#include <memory>

#include "cli/CommandLine.h"
#include "jobs/AddSamples.h"

namespace cli {
namespace {

struct AddOptions {
    std::string setPath;
    std::vector<std::string> waves;
};

int RunAdd(const AddOptions& options) {
    const jobs::AddOutcome outcome =
        jobs::AddSamples(options.setPath, AbsolutePaths(options.waves));
    if (outcome.result == jobs::AddOutcome::Completed) {
        return kExitCompleted;
    }
    ShowOutcome(outcome);
    return kExitFailed;
}

}  // namespace

void AddAddCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<AddOptions>();
    command->add_option("--set", options->setPath, "The sample-set file to add to")
        ->type_name("FILE")
        ->required();
    command->add_option("WAVE", options->waves, "Wave file paths")->type_name("")->required();
    command->callback([options, &context] { context.status = RunAdd(*options); });
}

}  // namespace cli
