// The zsh and fish completion scripts, written from the command line's own table.
#include "cli/Completion.h"

#include <sstream>
#include <vector>

namespace cli {
namespace {

// Writes the zsh and fish completion scripts as text by walking a CLI::App whose commands and
// options are already declared; no parse is needed, and the app is just read. ZshCompletion and
// FishCompletion print the fixed shell code and loop over the commands, leaving the options to
// WriteZshSpecs and WriteFishOptions. Both of those ask KindOf what sort of value an option or
// argument takes, and ZshAction or FishValues turns that kind into the shell's own completer.
// Summary shortens the descriptions, and SingleQuoted guards text placed in the scripts.
std::vector<const CLI::App*> CommandsOf(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App*) { return true; });
}

// The options a user is told of (a hidden one has no group), --help among them.
std::vector<const CLI::Option*> ShownOptions(const CLI::App& command) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_group().empty()) {
            options.push_back(option);
        }
    }
    return options;
}

bool TakesValue(const CLI::Option& option) {
    // A flag expects no items, so its maximum is 0 and it counts as taking no value. Positional
    // arguments answer false as well; the writers handle them apart.
    return option.nonpositional() && option.get_items_expected_max() > 0;
}

// A description's first clause, short enough for one line of a completion menu.
std::string Summary(const std::string& description) {
    std::string text = description.substr(0, description.find_first_of(";:("));
    // The description of modify ends here at "in the order given", before its sentence on running
    // without value options.
    if (const std::size_t stop = text.find(". "); stop != std::string::npos) {
        text.resize(stop);
    }
    // A cut before "(" leaves a space behind: create's "Make a sample-set file beside each wave
    // file (same name" ends in "file " and loses it here. A single sentence loses its full stop
    // the same way.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == ',')) {
        text.pop_back();
    }
    // The three dots count towards the limit, so the cut is looked for at index 67 or before. The
    // summary of paths is cut at the space at index 63, after "a wave path, and", and has 66
    // characters with the dots.
    constexpr std::size_t kLongest = 70;
    if (text.size() > kLongest) {
        text.resize(text.rfind(' ', kLongest - 3));
        text += "...";
    }
    return text;
}

// Text inside single quotes of a shell.
std::string SingleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A quote cannot stand inside single quotes, so the string is closed, an escaped quote
        // added and the string opened again: don't becomes 'don'\''t'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string CommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command : CommandsOf(app)) {
        // The names are joined by spaces and not quoted one by one, as both shells split the list
        // at spaces. A command name must therefore hold no space.
        names += (names.empty() ? "" : " ") + command->get_name();
    }
    return names;
}

// --- zsh ------------------------------------------------------------------------------------

// The text of an _arguments spec's [...] and messages: `[`, `]` and `:` escaped.
std::string ZshEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // The backslash is escaped too, or one in the text would take away the meaning of the
        // character after it. "a:b" becomes "a\:b", which keeps the colon from ending the field.
        if (c == '[' || c == ']' || c == ':' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string ZshAction(ValueKind kind, const CLI::App& app) {
    switch (kind) {
        case ValueKind::Nothing:
            // A single space as action makes _arguments show the message and offer no matches,
            // which suits a value such as a number.
            return " ";
        case ValueKind::SetFiles:
        case ValueKind::TemplatePath:
            return "_files -g \"*.(sts|STS)\"";
        case ValueKind::WaveFiles:
            return "_files -g \"*.(wav|WAV)\"";
        case ValueKind::Folders:
            return "_files -/";
        case ValueKind::AnyFile:
            return "_files";
        case ValueKind::Commands:
            return "(" + CommandNames(app) + ")";
    }
    return " ";
}

std::string ZshMessage(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    // The message is the type name, such as DIR, and falls back to the option's name when it has
    // none.
    return ZshEscaped(type.empty() ? option.get_name() : type);
}

void WriteZshSpecs(std::ostream& out, const CLI::App& app, const CLI::App& command) {
    for (const CLI::Option* option : ShownOptions(command)) {
        std::string spec;
        if (!option->nonpositional()) {
            // In an _arguments spec "*:" describes the remaining arguments and "1:" the first one.
            const bool many = option->get_items_expected_max() > 1;
            spec = SingleQuoted((many ? "*:" : "1:") + ZshMessage(*option) + ":" +
                                ZshAction(KindOf(*option), app));
        } else {
            // A leading "*" in the spec keeps offering the option after it was given. Without it
            // zsh drops the option once used.
            const bool repeatable =
                option->get_items_expected_max() > 1 ||
                option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
            std::vector<std::string> names;
            for (const std::string& name : option->get_snames()) {
                names.push_back("-" + name);
            }
            for (const std::string& name : option->get_lnames()) {
                names.push_back("--" + name);
            }
            std::string tail = "[" + ZshEscaped(Summary(option->get_description())) + "]";
            // A value adds ":message:action" to the spec; a flag ends at its description.
            if (TakesValue(*option)) {
                tail += ":" + ZshMessage(*option) + ":" + ZshAction(KindOf(*option), app);
            }
            if (names.size() == 1) {
                spec = SingleQuoted((repeatable ? "*" : "") + names.front() + tail);
            } else {
                // '(-h --help)'{-h,--help}'[...]': either name, and neither once one is given.
                std::string group, list;
                for (const std::string& name : names) {
                    group += (group.empty() ? "" : " ") + name;
                    list += (list.empty() ? "" : ",") + name;
                }
                // The braces stay outside the quotes so that zsh expands them into one spec per
                // name. A repeatable option gets "*" in place of the group, since the group would
                // shut out its second use.
                spec = SingleQuoted(repeatable ? "*" : "(" + group + ")");
                spec.append("{").append(list).append("}").append(SingleQuoted(tail));
            }
        }
        // Each spec ends in a line continuation, so the caller must print one more piece of the
        // same shell command after the last one.
        out << "                " << spec << " \\\n";
    }
}

// --- fish -----------------------------------------------------------------------------------

std::string FishValues(ValueKind kind, const CLI::App& app) {
    switch (kind) {
        case ValueKind::Nothing:
            // Nothing to add: the -x written by WriteFishOptions already asks for a value and
            // keeps file names out.
            return "";
        case ValueKind::SetFiles:
        case ValueKind::TemplatePath:
            // __stskit_files is the function FishCompletion defines at the head of the script.
            // Every text returned here that is not empty starts with a space, as it is appended to
            // a line already begun.
            return " -a '(__stskit_files sts)'";
        case ValueKind::WaveFiles:
            return " -a '(__stskit_files wav)'";
        case ValueKind::Folders:
            return " -a '(__fish_complete_directories)'";
        case ValueKind::AnyFile:
            // -F turns file names back on, which the script's `complete -c stskit -f` has turned
            // off for the whole command.
            return " -F";
        case ValueKind::Commands:
            return " -a " + SingleQuoted(CommandNames(app));
    }
    return "";
}

void WriteFishOptions(std::ostream& out, const CLI::App& app, const CLI::App& command,
                      const std::string& condition) {
    // An argument is completed where no option's value is.
    std::string valued;
    for (const CLI::Option* option : ShownOptions(command)) {
        if (TakesValue(*option)) {
            for (const std::string& name : option->get_lnames()) {
                valued += " --" + name;
            }
        }
    }
    // If --from and --to take values, the condition gets "; and not __fish_prev_arg_in --from
    // --to", so the word after --from is completed as its value and not as an argument.
    const std::string argument =
        valued.empty() ? condition : condition + "; and not __fish_prev_arg_in" + valued;
    for (const CLI::Option* option : ShownOptions(command)) {
        if (!option->nonpositional()) {
            out << "complete -c stskit -n " << SingleQuoted(argument)
                << FishValues(KindOf(*option), app) << "\n";
            continue;
        }
        out << "complete -c stskit -n " << SingleQuoted(condition);
        for (const std::string& name : option->get_snames()) {
            out << " -s " << name;
        }
        for (const std::string& name : option->get_lnames()) {
            out << " -l " << name;
        }
        if (TakesValue(*option)) {
            // -r asks for a value and leaves file names allowed; -x asks for one and rules them
            // out, so AnyFile needs -r.
            const ValueKind kind = KindOf(*option);
            out << (kind == ValueKind::AnyFile ? " -r" : " -x") << FishValues(kind, app);
        }
        out << " -d " << SingleQuoted(Summary(option->get_description())) << "\n";
    }
}

}  // namespace

// The choice rests on the names and type names the commands declare, so renaming one changes what
// the shells offer. Names go before types: --set offers set files whatever its type says. FILE as
// an option's type means any file, while an argument named FILE means set files.
ValueKind KindOf(const CLI::Option& option) {
    const std::string name = option.get_name();
    const std::string type = option.get_type_name();
    if (option.nonpositional()) {
        if (name == "--set") {
            return ValueKind::SetFiles;
        }
        if (name == "--template") {
            return ValueKind::TemplatePath;
        }
        if (type == "DIR") {
            return ValueKind::Folders;
        }
        if (type == "FILE" || type == "PATH") {
            return ValueKind::AnyFile;
        }
        return ValueKind::Nothing;
    }
    if (name == "WAVE") {
        return ValueKind::WaveFiles;
    }
    if (name == "COMMAND") {
        return ValueKind::Commands;
    }
    return name == "SET" || name == "FILE" ? ValueKind::SetFiles : ValueKind::AnyFile;
}

std::string ZshCompletion(const CLI::App& app) {
    std::ostringstream out;
    out << "#compdef stskit\n"
           "# zsh completion of stskit: its commands, their options, and .sts or .wav file names\n"
           "# where a command takes them. Made by stskit-completion from stskit's command line.\n"
           "\n"
           "_stskit() {\n"
           "    local -a commands\n"
           "    commands=(\n";
    for (const CLI::App* command : CommandsOf(app)) {
        // _describe splits each entry at the colon into name and description; Summary has already
        // cut the description before a colon of its own.
        out << "        "
            << SingleQuoted(command->get_name() + ":" + Summary(command->get_description()))
            << "\n";
    }
    // For `stskit info x` with the cursor on x, CURRENT is 3 and i stops at 2. The words become
    // "stskit x" and CURRENT 2, so the command's specs count arguments as if its name were not
    // there. While i reaches CURRENT, the command itself is still being typed.
    out << "    )\n"
           "    # The command is the first word after stskit that is no option.\n"
           "    local i=2\n"
           "    while (( i < CURRENT )) && [[ $words[i] == -* ]]; do\n"
           "        (( i++ ))\n"
           "    done\n"
           "    if (( i >= CURRENT )); then\n"
           "        _arguments \\\n";
    WriteZshSpecs(out, app, app);
    out << "                '1:command:->command'\n"
           "        [[ $state == command ]] && _describe -t commands 'stskit command' commands\n"
           "        return\n"
           "    fi\n"
           "    local command=$words[i]\n"
           "    words=(stskit \"${(@)words[i+1,-1]}\")\n"
           "    (( CURRENT -= i - 1 ))\n"
           "    case $command in\n";
    for (const CLI::App* command : CommandsOf(app)) {
        out << "        " << command->get_name() << ")\n"
            << "            _arguments -S \\\n";
        // The "&& return" printed next completes the last continued line; it leaves the function
        // once _arguments succeeds, and otherwise control falls to the final "return 1".
        WriteZshSpecs(out, app, *command);
        out << "                && return\n"
               "            ;;\n";
    }
    out << "    esac\n"
           "    return 1\n"
           "}\n"
           "\n"
           "# Loaded from fpath, the file is the function; sourced, it registers itself.\n"
           "if [[ $zsh_eval_context[-1] == loadautofunc ]]; then\n"
           "    _stskit \"$@\"\n"
           "else\n"
           "    compdef _stskit stskit\n"
           "fi\n";
    return out.str();
}

std::string FishCompletion(const CLI::App& app) {
    std::ostringstream out;
    // The pattern is unescaped twice before it matches: "\\\\." here is "\\." in the script and
    // "\." for the match. It accepts a folder's closing slash or the suffix, followed by the tab
    // before a description or by the end.
    out << "# fish completion of stskit: its commands, their options, and .sts or .wav file names\n"
           "# where a command takes them. Made by stskit-completion from stskit's command line.\n"
           "\n"
           "# The files whose names end in .SUFFIX (in any case), and the folders to reach them.\n"
           "function __stskit_files --argument-names suffix\n"
           "    for path in (__fish_complete_path (commandline -ct))\n"
           "        string match -q -r -i -- \"(/|\\\\.$suffix)(\\t|\\$)\" $path; and echo $path\n"
           "    end\n"
           "end\n"
           "\n"
           "complete -c stskit -f\n";
    const std::string commands = CommandNames(app);
    // True while no command name is on the line, so stskit's own options and the command names are
    // offered just until one is typed.
    const std::string none = "not __fish_seen_subcommand_from " + commands;
    WriteFishOptions(out, app, app, none);
    for (const CLI::App* command : CommandsOf(app)) {
        out << "complete -c stskit -n " << SingleQuoted(none) << " -a " << command->get_name()
            << " -d " << SingleQuoted(Summary(command->get_description())) << "\n";
    }
    for (const CLI::App* command : CommandsOf(app)) {
        out << "\n";
        WriteFishOptions(out, app, *command, "__fish_seen_subcommand_from " + command->get_name());
    }
    return out.str();
}

}  // namespace cli
