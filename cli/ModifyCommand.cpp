// `stskit modify [value options] [--defaults] FILE...`: Valdry's batch over the files given.
#include <memory>

#include "cli/CommandLine.h"
#include "jobs/Batch.h"

namespace cli {
namespace {

using jobs::ModifierSettings;

constexpr const auto& kValueOptions = jobs::kModifierFields;

struct ModifyOptions {
    std::array<std::string, kValueOptions.size()> values;  // as typed, checked by IntegerIn
    std::array<CLI::Option*, kValueOptions.size()> given{};
    bool defaults = false;
    std::vector<std::string> files;
};

// --defaults starts from the dialog's record with every switch on; without it every switch is
// off. Each value given switches its setting on.
ModifierSettings SettingsFrom(const ModifyOptions& options) {
    ModifierSettings settings;
    for (std::size_t i = 0; i < kValueOptions.size(); ++i) {
        const jobs::ModifierField& option = kValueOptions[i];
        settings.*option.on = options.defaults;
        if (options.given[i]->count() > 0) {
            settings.*option.value = *ParseInteger(options.values[i], option.min, option.max);
            settings.*option.on = true;
        }
    }
    return settings;
}

int RunModify(const ModifyOptions& options) {
    const jobs::BatchOutcome outcome = jobs::RunBatch(options.files, SettingsFrom(options));
    if (outcome.result == jobs::BatchOutcome::Completed) {
        return kExitCompleted;
    }
    ShowOutcome(outcome);
    return kExitFailed;
}

}  // namespace

void AddModifyCommand(CLI::App* command, CommandContext& context) {
    auto options = std::make_shared<ModifyOptions>();
    for (std::size_t i = 0; i < kValueOptions.size(); ++i) {
        const jobs::ModifierField& option = kValueOptions[i];
        const std::string help = std::string(option.description) + " (" +
                                 std::to_string(option.min) + " to " + std::to_string(option.max) +
                                 ")";
        options->given[i] =
            command->add_option(std::string("--") + option.key, options->values[i], help)
                ->type_name("N")
                ->check(IntegerIn(option.min, option.max));
    }
    command->add_flag("--defaults", options->defaults,
                      "Switch all seven settings on with the dialog's start values (0, 99, 1, 0, "
                      "1, 0, 0); value options override them. Zone values 13 and 14 leave the "
                      "zone's byte unchanged");
    command->add_option("FILE", options->files, "Sample-set files to change")
        ->type_name("")
        ->required();
    command->callback([options, &context] { context.status = RunModify(*options); });
}

}  // namespace cli
