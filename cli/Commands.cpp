// The table of stskit's commands, and the command line made from it.
#include "cli/Commands.h"

#include <string>

namespace cli {

// Each defined in its cli/XxxCommand.cpp.
void AddInfoCommand(CLI::App* command, CommandContext& context);
void AddModifyCommand(CLI::App* command, CommandContext& context);
void AddCreateCommand(CLI::App* command, CommandContext& context);
void AddAddCommand(CLI::App* command, CommandContext& context);
void AddPathsCommand(CLI::App* command, CommandContext& context);
void AddCheckCommand(CLI::App* command, CommandContext& context);
void AddRelinkCommand(CLI::App* command, CommandContext& context);
void AddCollectCommand(CLI::App* command, CommandContext& context);
void AddNameCommand(CLI::App* command, CommandContext& context);

namespace {

// A new command is its cli/XxxCommand.cpp, its add function declared above, and one entry here.
constexpr Command kCommands[] = {
    {"info", "Show the header fields, keygroups and problems of sample-set files.", AddInfoCommand},
    {"modify",
     "Write volumes and outputs into sample-set files, in the order given. Without "
     "value options each file is only opened and checked.",
     AddModifyCommand},
    {"create",
     "Make a sample-set file beside each wave file (same name, .sts) from the template "
     "xxxxxxxxxxxy.sts. The wave files need not exist.",
     AddCreateCommand},
    {"add",
     "Put each wave path into zones 1 and 2 of the next empty keygroup of a sample-set "
     "file; a check that fails before the first write places none, and a write that fails "
     "keeps the samples placed before it.",
     AddAddCommand},
    {"paths",
     "List every zone of sample-set files that holds a wave path, and whether that path "
     "names an existing file here.",
     AddPathsCommand},
    {"check",
     "Report the wave paths of sample-set files that name no existing file, and where "
     "files of the same name lie under the --search folders; with --portable, what in the "
     "paths would break on another computer or in one folder. Exit status 1 when any is "
     "missing or flagged.",
     AddCheckCommand},
    {"relink",
     "Point the wave paths of sample-set files at where the waves are now: every path "
     "at or under --from moves under --to (a drive letter's case is ignored, `\\` is "
     "read as `/`), or, with --search, every missing path whose file name lies exactly "
     "once under the folders becomes that file's absolute path. Each set is changed all "
     "or nothing; a path that cannot be stored leaves its whole set as it was.",
     AddRelinkCommand},
    {"collect",
     "Make a portable copy of sample-set files: each set goes into --into DIR and each "
     "wave it names into DIR/samples, and the copied sets name the copies. The "
     "originals are never changed and no file already in DIR is replaced. Exit status "
     "1 when a wave was missing.",
     AddCollectCommand},
    {"name",
     "Write into each sample-set file the 12-character set name its file name gives, as "
     "Corvane names the sets it makes.",
     AddNameCommand},
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

std::unique_ptr<CLI::App> MakeApp(CommandContext& context) {
    auto app = std::make_unique<CLI::App>("Reads and changes sample-set (.sts) files.", "stskit");
    app->set_version_flag("--version", "stskit " STSKIT_VERSION);
    app->require_subcommand(1);
    // Options start with "-" on every system: on Windows, CLI11 would otherwise take an
    // argument such as "/Samples/a.wav" for an option. Set before the subcommands, which take
    // it over.
    app->allow_windows_style_options(false);
    for (const Command& command : kCommands) {
        command.add(app->add_subcommand(std::string(command.name), std::string(command.summary)),
                    context);
    }
    return app;
}

}  // namespace cli
