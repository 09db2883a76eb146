// The table of stskit's commands, and the command line made from it.
#include "cli/Commands.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "cli/HelpFormatter.h"
#include "cli/PathText.h"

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
void AddHelpCommand(CLI::App* command, CommandContext& context);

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
    {"help", "Show the help of stskit, or of one of its commands.", AddHelpCommand},
};

}  // namespace

// The span views a constant table that lasts as long as the program, so callers may keep it and
// the names in it.
std::span<const Command> Commands() {
    return kCommands;
}

std::unique_ptr<CLI::App> MakeApp(CommandContext& context) {
    // The name is fixed here as stskit. HelpText puts it before a command's own name, so help
    // reads "stskit check" however the program file is called.
    auto app = std::make_unique<CLI::App>("Reads and changes sample-set (.sts) files.", "stskit");
    // The two literals are joined at compile time, so STSKIT_VERSION must be defined as a string
    // literal.
    app->set_version_flag("--version", "stskit " STSKIT_VERSION);
    // Exactly one command is required. A bare `stskit` makes CLI11 throw a RequiredError, which
    // ShowParseError words as "a command is required".
    app->require_subcommand(1);
    // Options start with "-" on every system: on Windows, CLI11 would otherwise take an
    // argument such as "/Samples/a.wav" for an option. Set, as the formatter is, before the
    // subcommands, which take it over.
    app->allow_windows_style_options(false);
    app->formatter(std::make_shared<WrappingFormatter>(context.helpWidth));
    app->footer(ExampleFooter("stskit info kit.sts") +
                "  stskit help check\n\n`stskit help COMMAND` or `stskit COMMAND --help` tells "
                "a command's options.\n");
    for (const Command& command : kCommands) {
        CLI::App* sub =
            app->add_subcommand(std::string(command.name), std::string(command.summary));
        // The add function gets the context by reference and declares the options on the new
        // subcommand, so the subcommand must exist with its inherited settings first.
        command.add(sub, context);
        // From here on every message is the command's, a usage error in its options too.
        sub->preparse_callback([name = command.name](std::size_t) { SetMessageCommand(name); });
    }
    return app;
}

std::string HelpText(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    // A subcommand knows just its own name, so its parent's is put in front: "stskit" and "check"
    // give "stskit check". The app itself has no parent and keeps its plain name.
    const std::string name =
        parent == nullptr ? command.get_name() : parent->get_name() + " " + command.get_name();
    return command.get_formatter()->make_help(&command, name, CLI::AppFormatMode::Normal);
}

namespace {

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // Without a filter, get_subcommands returns the commands met in the parse. A filter that
    // accepts everything gives the declared ones, which is what a suggestion has to choose from.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(sub->get_name());
    }
    return names;
}

// The long names of a command's options, without their "--".
std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back(name);
        }
    }
    return names;
}

// " Did you mean NAME?" when a known name is close to the one typed.
std::string DidYouMean(std::string_view typed, const std::vector<std::string>& known,
                       std::string_view dashes = "") {
    // With "json" among the known names, "jsno" is one swap away, and dashes of "--" make the
    // answer "; did you mean --json?". When nothing is close the answer is empty, so callers can
    // append it without a test.
    const std::optional<std::string> closest = ClosestName(typed, known);
    return closest ? "; did you mean " + std::string(dashes) + *closest + "?" : std::string();
}

// The options among args, as typed ("--jsno", "--jsno=1"), that `command` does not have.
std::vector<std::string> UnknownOptions(const CLI::App& command,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> unknown;
    for (const std::string& arg : args) {
        // A lone "--" ends the options; words after it are arguments even when they start with a
        // dash.
        if (arg == "--") {
            break;
        }
        // Plain words are passed over, and so is a single "-", which stands for standard input.
        if (arg.size() < 2 || arg[0] != '-' || arg == "-") {
            continue;
        }
        // "--jsno=1" is cut to "--jsno", since the lookup knows names without values. With no "="
        // find gives npos and substr keeps the whole word.
        const std::string name = arg.substr(0, arg.find('='));
        if (command.get_option_no_throw(name) == nullptr) {
            unknown.push_back(name);
        }
    }
    return unknown;
}

}  // namespace

int ShowParseError(const CLI::App& app, const CLI::ParseError& error,
                   const std::vector<std::string>& args) {
    // CLI11 reports --help and --version by throwing as well; an exit code of 0 tells these
    // requests from real errors.
    if (error.get_exit_code() == 0) {
        // --help or --version, of stskit or of a command: the text stskit was asked for.
        if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) {
            // The exception itself carries the version text that MakeApp set.
            std::cout << error.what() << "\n";
        } else {
            const std::vector<CLI::App*> parsed = app.get_subcommands();
            // The first command met in the parse decides whose help is shown, so `stskit check
            // --help` shows that of check, and `stskit --help` that of stskit.
            std::cout << HelpText(parsed.empty() ? app : *parsed.front());
        }
        return kExitCompleted;
    }
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    const CLI::App* command = parsed.empty() ? nullptr : parsed.front();
    // CLI11's own wording is the fallback, kept when none of the cases below finds something more
    // precise to say.
    std::string text = error.what();
    if (command == nullptr) {
        // No command was recognized: name the first word that is none, or ask for one.
        const auto word = std::find_if(args.begin(), args.end(), [](const std::string& arg) {
            return arg.empty() || arg[0] != '-';
        });
        // The words are looked at whatever type the error has, and a wrong word goes before a
        // wrong option. "inof" gives "\"inof\" is no command of stskit; did you mean info?", as
        // the swapped letters count as one edit.
        if (word != args.end()) {
            text =
                "\"" + *word + "\" is no command of stskit" + DidYouMean(*word, CommandNames(app));
        } else if (const std::vector<std::string> unknown = UnknownOptions(app, args);
                   !unknown.empty()) {
            text = "unknown option " + unknown.front() +
                   DidYouMean(unknown.front().substr(unknown.front().find_first_not_of('-')),
                              OptionNames(app), "--");
        } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
            text = "a command is required";
        }
        // ShowText puts the prefix on both lines. No command was recognized, so no preparse
        // callback has named one and the prefix is plain "stskit: ".
        ShowText(text + "\nrun `stskit help` for the commands");
        return kExitUsage;
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // Just the words after the command's name are held against its options; those before it
        // belong to stskit itself. If the name is not found among args, the whole list is
        // searched.
        const auto start = std::find(args.begin(), args.end(), command->get_name());
        const std::vector<std::string> unknown =
            UnknownOptions(*command, {start == args.end() ? args.begin() : start + 1, args.end()});
        // An ExtrasError can also come from a surplus plain argument. Then no unknown option is
        // found and CLI11's text stays.
        if (!unknown.empty()) {
            const std::string& name = unknown.front();
            // std::min turns npos into the name's length, so a name made of dashes alone gives an
            // empty string here, where substr would throw on npos.
            text = "unknown option " + name +
                   DidYouMean(name.substr(std::min(name.find_first_not_of('-'), name.size())),
                              OptionNames(*command), "--");
        }
    }
    // For the help command itself the hint names `stskit help`, since "stskit help help" would
    // send the user round in a circle.
    ShowText(text + (command->get_name() == "help"
                         ? std::string("\nrun `stskit help` for the commands")
                         : "\nrun `stskit help " + command->get_name() + "` for its usage"));
    return kExitUsage;
}

}  // namespace cli
