// `stskit help [COMMAND]`: the help of stskit, or of one of its commands, as --help shows it.
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/PathText.h"

namespace cli {

// The callback prints the help or throws, and leaves the context's status alone. The name is
// shared with the callback because parsing happens after this function has returned.
void AddHelpCommand(CLI::App* command, CommandContext& context) {
    auto name = std::make_shared<std::string>();
    command->add_option("COMMAND", *name, "The command to show the help of")->type_name("");
    command->footer(ExampleFooter("stskit help relink"));
    command->callback([command, name, &context] {
        const CLI::App* app = command->get_parent();
        if (name->empty()) {
            std::cout << HelpText(*app);
            return;
        }
        std::vector<std::string> names;
        // The filter accepts every subcommand; without one, CLI11 would list only those parsed on
        // this command line, which here is help itself.
        for (const CLI::App* sub : app->get_subcommands([](const CLI::App*) { return true; })) {
            if (sub->get_name() == *name) {
                std::cout << HelpText(*sub);
                return;
            }
            names.push_back(sub->get_name());
        }
        // Reached when no name matched exactly, so names holds every command and the closest can
        // be suggested.
        const std::optional<std::string> closest = ClosestName(*name, names);
        throw CLI::ValidationError("\"" + *name + "\" is no command of stskit" +
                                   (closest ? "; did you mean " + *closest + "?" : ""));
    });
    (void)context;
}

}  // namespace cli
