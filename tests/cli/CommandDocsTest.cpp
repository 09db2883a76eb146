// stskit's man page, bash completion and README usage, held to the command line stskit runs:
// every command and every option of each is shown, and none that stskit lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Completion.h"
#include "fixtures/SetBuilder.h"
#include "support/Bytes.h"

namespace {

// One option of a command as the documents show it.
struct OptionDoc {
    std::string name;  // "--template"; a positional's own name, "WAVE"
    std::string text;  // as a synopsis writes it: "--template PATH", "--json", "WAVE"
    bool positional = false;
    bool takesValue = false;  // an option, not a flag; false for positionals
    bool required = false;
    bool repeatable = false;
};

struct CommandDoc {
    std::string name;
    std::vector<OptionDoc> options;  // without --help, which every command has
};

// The options of one app or subcommand that a user is told of: hidden ones are left out, and so
// is the help flag unless withHelp.
std::vector<OptionDoc> OptionsOf(const CLI::App& app, bool withHelp = false) {
    std::vector<OptionDoc> options;
    for (const CLI::Option* option : app.get_options()) {
        if ((option == app.get_help_ptr() && !withHelp) || option->get_group().empty()) {
            continue;
        }
        OptionDoc doc;
        doc.positional = !option->nonpositional();
        if (doc.positional) {
            doc.name = option->get_name();
        } else {
            doc.name = option->get_lnames().empty() ? "-" + option->get_snames().front()
                                                    : "--" + option->get_lnames().front();
        }
        doc.takesValue = !doc.positional && option->get_items_expected_max() > 0;
        doc.text = doc.takesValue ? doc.name + " " + option->get_type_name() : doc.name;
        doc.required = option->get_required();
        doc.repeatable = option->get_items_expected_max() > 1;
        options.push_back(std::move(doc));
    }
    return options;
}

std::vector<CommandDoc> CommandsOf(const CLI::App& app) {
    std::vector<CommandDoc> commands;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        commands.push_back({command->get_name(), OptionsOf(*command)});
    }
    return commands;
}

std::string ReadSource(const std::string& relative) {
    const std::string path = std::string(STSKIT_SOURCE_DIR) + "/" + relative;
    std::string text = ststest::ToText(fixtures::ReadFile(path));
    if (text.empty()) {
        ADD_FAILURE() << "cannot read " << path;
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// --- The man page --------------------------------------------------------------------------

// The text of roff with its escapes read: \- is -, \e is \, and font changes show nothing.
std::string Unescaped(const std::string& roff) {
    std::string text;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] != '\\' || i + 1 == roff.size()) {
            text += roff[i];
            continue;
        }
        const char next = roff[++i];
        if (next == '-') {
            text += '-';
        } else if (next == 'e') {
            text += '\\';
        } else if (next == 'f' && i + 1 < roff.size()) {
            ++i;
        } else if (next == '(' && roff.compare(i + 1, 2, "aq") == 0) {
            text += '\'';
            i += 2;
        } else if (next != '&') {
            text += next;
        }
    }
    return text;
}

// A request line's name and its arguments, a quoted argument as one.
std::vector<std::string> RequestArguments(const std::string& line, std::string& request) {
    std::vector<std::string> arguments;
    std::size_t i = line.find_first_of(" \t");
    request = line.substr(1, i == std::string::npos ? std::string::npos : i - 1);
    while (i != std::string::npos && i < line.size()) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) {
            break;
        }
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            arguments.push_back(
                line.substr(i + 1, close == std::string::npos ? close : close - i - 1));
            i = close == std::string::npos ? close : close + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t", i);
            arguments.push_back(line.substr(i, end == std::string::npos ? end : end - i));
            i = end;
        }
    }
    return arguments;
}

// What one line of the page shows: a text line itself, a font request's arguments joined as
// roff joins them (.B and .I with spaces, .BR, .IR and the other alternating ones without), a
// heading's words; every other request shows nothing here.
std::string ShownText(const std::string& line) {
    if (line.empty() || line[0] != '.') {
        return Unescaped(line);
    }
    std::string request;
    const std::vector<std::string> arguments = RequestArguments(line, request);
    const std::set<std::string> joined{"B", "I", "SH", "SS"};
    const std::set<std::string> alternated{"BR", "RB", "BI", "IB", "IR", "RI"};
    const bool alternating = alternated.count(request) > 0;
    if (joined.count(request) == 0 && !alternating) {
        return {};
    }
    std::string text;
    for (const std::string& argument : arguments) {
        text += (text.empty() || alternating ? "" : " ") + Unescaped(argument);
    }
    return text;
}

// The lines of the page's section `name` (.SH NAME), without the heading.
std::vector<std::string> ManSection(const std::string& page, const std::string& name) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(page)) {
        if (StartsWith(line, ".SH")) {
            inside = ShownText(line) == name;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// The synopsis entries of the page, one a line of text: "stskit create [--template PATH] WAVE...".
std::vector<std::string> ManSynopsis(const std::string& page) {
    std::vector<std::string> entries(1);
    for (const std::string& line : ManSection(page, "SYNOPSIS")) {
        if (line == ".br") {
            entries.emplace_back();
            continue;
        }
        const std::string text = ShownText(line);
        if (!text.empty()) {
            entries.back() += (entries.back().empty() ? "" : " ") + text;
        }
    }
    entries.erase(std::remove(entries.begin(), entries.end(), ""), entries.end());
    return entries;
}

// The tagged paragraphs (.TP) of some lines: the text of each one's tag line.
std::vector<std::string> TaggedItems(const std::vector<std::string>& lines) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == ".TP") {
            items.push_back(ShownText(lines[i + 1]));
        }
    }
    return items;
}

// A command's part of the COMMANDS section: its .SS headings and the tags of its paragraphs.
struct ManCommand {
    std::vector<std::string> headings;
    std::vector<std::string> items;
};

std::map<std::string, ManCommand> ManCommands(const std::string& page) {
    std::map<std::string, ManCommand> commands;
    std::string current;
    std::vector<std::string> lines;
    auto finish = [&] {
        if (!current.empty()) {
            const std::vector<std::string> items = TaggedItems(lines);
            commands[current].items.insert(commands[current].items.end(), items.begin(),
                                           items.end());
        }
        lines.clear();
    };
    for (const std::string& line : ManSection(page, "COMMANDS")) {
        if (StartsWith(line, ".SS")) {
            finish();
            const std::string heading = ShownText(line);
            current = heading.substr(0, heading.find(' '));
            commands[current].headings.push_back(heading);
        } else {
            lines.push_back(line);
        }
    }
    finish();
    return commands;
}

// --- The README -----------------------------------------------------------------------------

// The usage block under "## `stskit`", one entry a command line: an indented line goes on with
// the one before it.
std::vector<std::string> ReadmeUsage(const std::string& readme) {
    const std::vector<std::string> lines = Lines(readme);
    auto at = std::find(lines.begin(), lines.end(), "## `stskit`");
    at = std::find(at, lines.end(), "```");
    std::vector<std::string> entries;
    for (at = at == lines.end() ? at : at + 1; at != lines.end() && *at != "```"; ++at) {
        if (StartsWith(*at, "stskit") || entries.empty()) {
            entries.push_back(*at);
        } else {
            entries.back() += " " + Trimmed(*at);
        }
    }
    return entries;
}

// --- The synopses of both -------------------------------------------------------------------

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The places where `word` stands as a whole in text, not as part of a longer name.
std::vector<std::size_t> WordPlaces(const std::string& text, const std::string& word) {
    std::vector<std::size_t> places;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !IsNameCharacter(text[at - 1])) &&
            (end == text.size() || !IsNameCharacter(text[end]))) {
            places.push_back(at);
        }
    }
    return places;
}

// The names of options ("--json") that a text shows.
std::vector<std::string> OptionNamesIn(const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
        std::size_t end = at + 2;
        while (end < text.size() && IsNameCharacter(text[end])) {
            ++end;
        }
        if ((at == 0 || !IsNameCharacter(text[at - 1])) && end > at + 2) {
            names.push_back(text.substr(at, end - at));
        }
        at = end;
    }
    return names;
}

// Whether name is one of the options, or --help, which every command has.
bool Names(const std::vector<OptionDoc>& options, const std::string& name) {
    return name == "--help" ||
           std::any_of(options.begin(), options.end(),
                       [&](const OptionDoc& option) { return option.name == name; });
}

// What is wrong with the synopsis entries of a document (`where`): a command with no entry, an
// option of a command that none of its entries shows, shows as it is (required or repeatable),
// or an option an entry names that its command does not have.
std::vector<std::string> SynopsisProblems(const CLI::App& app,
                                          const std::vector<std::string>& entries,
                                          const std::string& where) {
    std::vector<std::string> problems;
    auto entriesOf = [&](const std::string& start) {
        std::vector<std::string> found;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
                     [&](const std::string& entry) { return StartsWith(entry, start); });
        return found;
    };
    auto check = [&](const std::string& name, const std::vector<OptionDoc>& options,
                     const std::vector<std::string>& shown) {
        if (shown.empty()) {
            problems.push_back(where + ": " + name + " has no line");
            return;
        }
        for (const OptionDoc& option : options) {
            bool anywhere = false, unbracketed = false, repeated = false;
            for (const std::string& entry : shown) {
                for (const std::size_t at : WordPlaces(entry, option.text)) {
                    const std::string after = entry.substr(at + option.text.size(), 4);
                    anywhere = true;
                    unbracketed = unbracketed || at == 0 || entry[at - 1] != '[';
                    repeated = repeated || StartsWith(after, "...") || StartsWith(after, "]...");
                }
            }
            std::string about = where;
            about += ": " + name + ": " + option.text;
            if (!anywhere) {
                problems.push_back(about + " is missing");
            } else if (option.required && !unbracketed) {
                problems.push_back(about + " is required but shown in brackets");
            } else if (option.repeatable && !repeated) {
                problems.push_back(about + " may be given more than once but lacks \"...\"");
            }
        }
        for (const std::string& entry : shown) {
            for (const std::string& named : OptionNamesIn(entry)) {
                if (!Names(options, named)) {
                    std::string problem = where;
                    problem.append(": ").append(name).append(" has no option ").append(named);
                    problems.push_back(std::move(problem));
                }
            }
        }
    };
    std::set<std::string> known;
    for (const CommandDoc& command : CommandsOf(app)) {
        check(command.name, command.options, entriesOf("stskit " + command.name + " "));
        known.insert(command.name);
    }
    check("stskit", OptionsOf(app, true), entriesOf("stskit -"));
    for (const std::string& entry : entries) {
        const std::vector<std::string> words = Words(entry);
        if (words.size() < 2 || words[0] != "stskit" ||
            (!StartsWith(words[1], "-") && known.count(words[1]) == 0)) {
            std::string problem = where;
            problem += ": \"" + entry + "\" is no command of stskit";
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

// What is wrong with the man page's COMMANDS and OPTIONS sections: a command without its
// section, an option without its tagged paragraph, or a paragraph or heading naming an option
// its command lacks.
std::vector<std::string> ManDescriptionProblems(const CLI::App& app, const std::string& page) {
    std::vector<std::string> problems;
    std::map<std::string, ManCommand> sections = ManCommands(page);
    auto check = [&](const std::string& where, const std::vector<OptionDoc>& options,
                     const std::vector<std::string>& items,
                     const std::vector<std::string>& headings) {
        for (const OptionDoc& option : options) {
            if (!option.positional &&
                std::find(items.begin(), items.end(), option.text) == items.end()) {
                problems.push_back(where + ": " + option.text + " has no paragraph");
            }
        }
        std::vector<std::string> named;
        for (const std::string& item : items) {
            if (StartsWith(item, "-")) {
                named.push_back(item.substr(0, item.find(' ')));
            }
        }
        for (const std::string& heading : headings) {
            const std::vector<std::string> inHeading = OptionNamesIn(heading);
            named.insert(named.end(), inHeading.begin(), inHeading.end());
        }
        for (const std::string& name : named) {
            if (!Names(options, name)) {
                std::string problem = where;
                problem += ": " + name + " is no option of it";
                problems.push_back(std::move(problem));
            }
        }
    };
    for (const CommandDoc& command : CommandsOf(app)) {
        const auto section = sections.find(command.name);
        if (section == sections.end()) {
            problems.push_back("man page COMMANDS: " + command.name + " has no section");
            continue;
        }
        check("man page COMMANDS: " + command.name, command.options, section->second.items,
              section->second.headings);
        sections.erase(section);
    }
    for (const auto& [name, section] : sections) {
        problems.push_back("man page COMMANDS: " + name + " is no command of stskit");
    }
    check("man page OPTIONS", OptionsOf(app, true), TaggedItems(ManSection(page, "OPTIONS")), {});
    return problems;
}

// --- The completion -------------------------------------------------------------------------

// The words of the shell assignment `variable="..."` that first follows `after` in the script.
std::set<std::string> AssignedWords(const std::string& script, const std::string& variable,
                                    std::size_t after = 0) {
    const std::size_t at = script.find(variable + "=\"", after);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + variable.size() + 2;
    const std::vector<std::string> words =
        Words(script.substr(start, script.find('"', start) - start));
    return {words.begin(), words.end()};
}

// The branches of the script's first `case SUBJECT in ... esac`, each as the set of its
// alternatives ("a | b)", over lines continued by "\\") and the offset of its line; the branches of
// a case inside it are not among them.
std::vector<std::pair<std::size_t, std::set<std::string>>> CaseBranches(
    const std::string& script, const std::string& subject) {
    std::vector<std::pair<std::size_t, std::set<std::string>>> branches;
    std::size_t offset = script.find("case " + subject + " in\n");
    offset = offset == std::string::npos ? offset : script.find('\n', offset) + 1;
    int depth = 0;  // of the cases inside it
    for (std::size_t next; offset < script.size(); offset = next + 1) {
        next = std::min(script.find('\n', offset), script.size());
        std::string line = Trimmed(script.substr(offset, next - offset));
        while (!line.empty() && line.back() == '\\' && next < script.size()) {
            const std::size_t start = next + 1;
            next = std::min(script.find('\n', start), script.size());
            line.back() = ' ';
            line += Trimmed(script.substr(start, next - start));
        }
        if (StartsWith(line, "case ")) {
            ++depth;
        } else if (line == "esac" && depth-- == 0) {
            break;
        } else if (depth == 0 && !line.empty() && line.back() == ')' && line[0] != '(' &&
                   line.find('=') == std::string::npos) {
            std::set<std::string> patterns;
            std::istringstream in(line.substr(0, line.size() - 1));
            for (std::string pattern; std::getline(in, pattern, '|');) {
                patterns.insert(Trimmed(pattern));
            }
            branches.emplace_back(offset, std::move(patterns));
        }
    }
    return branches;
}

std::string Listed(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return "\"" + text + "\"";
}

// What is wrong with the completion: the commands it offers and recognizes, the options it offers
// for stskit and for each command (exactly the command's own, --help with them), and the options
// after which it completes a value (exactly those that take one).
std::vector<std::string> CompletionProblems(const CLI::App& app, const std::string& script) {
    std::vector<std::string> problems;
    auto expect = [&](const std::string& what, const std::set<std::string>& shown,
                      const std::set<std::string>& wanted) {
        if (shown != wanted) {
            problems.push_back("completion: " + what + " are " + Listed(shown) + ", not " +
                               Listed(wanted));
        }
    };
    auto longNames = [](const std::vector<OptionDoc>& options) {
        std::set<std::string> names{"--help"};
        for (const OptionDoc& option : options) {
            if (!option.positional) {
                names.insert(option.name);
            }
        }
        return names;
    };
    std::set<std::string> names, valueOptions;
    for (const CommandDoc& command : CommandsOf(app)) {
        names.insert(command.name);
        for (const OptionDoc& option : command.options) {
            if (option.takesValue) {
                valueOptions.insert(option.name);
            }
        }
    }
    expect("the commands offered", AssignedWords(script, "local commands"), names);
    const auto recognized = CaseBranches(script, "${words[i]}");
    expect("the commands recognized",
           recognized.empty() ? std::set<std::string>() : recognized[0].second, names);
    expect("stskit's own options", AssignedWords(script, "local globals"),
           longNames(OptionsOf(app, true)));

    std::set<std::string> valued;
    for (const auto& [line, patterns] : CaseBranches(script, "$prev")) {
        valued.insert(patterns.begin(), patterns.end());
    }
    expect("the options completed with a value", valued, valueOptions);

    std::map<std::string, std::size_t> branches;
    for (const auto& [line, patterns] : CaseBranches(script, "$command")) {
        for (const std::string& pattern : patterns) {
            branches[pattern] = line;
        }
    }
    for (const CommandDoc& command : CommandsOf(app)) {
        const auto branch = branches.find(command.name);
        if (branch == branches.end()) {
            problems.push_back("completion: " + command.name + " has no branch");
            continue;
        }
        expect("the options of " + command.name, AssignedWords(script, "options", branch->second),
               longNames(command.options));
        branches.erase(branch);
    }
    for (const auto& [name, line] : branches) {
        problems.push_back("completion: the branch " + name + " is no command of stskit");
    }
    return problems;
}

// --- The tests ------------------------------------------------------------------------------

std::vector<std::string> AllProblems(const CLI::App& app) {
    const std::string page = ReadSource("data/man/stskit.1.in");
    std::vector<std::string> problems =
        SynopsisProblems(app, ManSynopsis(page), "man page SYNOPSIS");
    for (std::vector<std::string> more :
         {ManDescriptionProblems(app, page),
          SynopsisProblems(app, ReadmeUsage(ReadSource("README.md")), "README usage"),
          CompletionProblems(app, ReadSource("data/completion/stskit"))}) {
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) {
        text += problem + "\n";
    }
    return text;
}

TEST(CommandDocs, ShowEveryCommandAndOptionOfStskit) {
    cli::CommandContext context;
    const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
    ASSERT_FALSE(CommandsOf(*app).empty());
    EXPECT_EQ(Joined(AllProblems(*app)), "");
}

// The documents are held to the command line itself: an option or a command added to it, one
// taken away, or one whose use changes is reported in each document that shows it, until the
// document is brought up to date.
TEST(CommandDocs, ReportWhatTheCommandLineNoLongerMatches) {
    const std::vector<std::string> all{"man page SYNOPSIS", "man page COMMANDS", "README usage",
                                       "completion"};
    const std::vector<std::string> synopses{"man page SYNOPSIS", "README usage"};
    struct Case {
        const char* why;
        void (*change)(CLI::App& app);
        const char* name;                       // the option or command each document reports
        const std::vector<std::string>& where;  // the documents that report it
    };
    const Case cases[] = {
        {"a flag added to modify",
         [](CLI::App& app) { app.get_subcommand("modify")->add_flag("--reverse"); }, "--reverse",
         all},
        {"an option with a value added to add",
         [](CLI::App& app) {
             app.get_subcommand("add")
                 ->add_option("--keygroup", "The first keygroup to fill")
                 ->type_name("K");
         },
         "--keygroup", all},
        {"a command added", [](CLI::App& app) { app.add_subcommand("merge", "Merge sets"); },
         "merge", all},
        {"an option taken from collect",
         [](CLI::App& app) {
             CLI::App* collect = app.get_subcommand("collect");
             collect->remove_option(collect->get_option("--prefix"));
         },
         "--prefix", all},
        {"create's --template made required",
         [](CLI::App& app) { app.get_subcommand("create")->get_option("--template")->required(); },
         "--template", synopses},
        {"collect's --into given more than once",
         [](CLI::App& app) { app.get_subcommand("collect")->get_option("--into")->expected(1, 2); },
         "--into", synopses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cli::CommandContext context;
        const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
        c.change(*app);
        const std::vector<std::string> problems = AllProblems(*app);
        for (const std::string& document : all) {
            const bool reported =
                std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
                    return StartsWith(problem, document + ": ") &&
                           !WordPlaces(problem, c.name).empty();
                });
            const bool expected =
                std::find(c.where.begin(), c.where.end(), document) != c.where.end();
            EXPECT_EQ(reported, expected)
                << document << (expected ? " does not report " : " reports ") << c.name
                << "; the problems:\n"
                << Joined(problems);
        }
    }
}

// The zsh and fish completion are written from the command line itself: each command and each
// option it has, one added to it included, is offered in its command's place.
TEST(CommandDocs, ZshAndFishCompletionOfferEveryCommandAndOption) {
    cli::CommandContext context;
    const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
    app->get_subcommand("modify")->add_flag("--reverse");
    app->add_subcommand("merge", "Merge sets")->add_option("--into", "The set")->type_name("FILE");
    const std::string zsh = cli::ZshCompletion(*app);
    const std::string fish = cli::FishCompletion(*app);
    std::vector<std::string> missing;
    for (const CommandDoc& command : CommandsOf(*app)) {
        const std::string branch = "        " + command.name + ")\n";
        const std::size_t start = zsh.find(branch);
        const std::size_t end = zsh.find("            ;;\n", start);
        if (start == std::string::npos || end == std::string::npos) {
            missing.push_back("zsh: " + command.name);
            continue;
        }
        const std::string zshBranch = zsh.substr(start, end - start);
        if (zsh.find("        '" + command.name + ":") == std::string::npos) {
            missing.push_back("zsh: " + command.name + " among the commands");
        }
        if (fish.find("-a " + command.name + " -d ") == std::string::npos) {
            missing.push_back("fish: " + command.name + " among the commands");
        }
        const std::string condition = "'__fish_seen_subcommand_from " + command.name;
        for (const OptionDoc& option : command.options) {
            if (option.positional) {
                continue;
            }
            if (zshBranch.find("'" + option.name + "[") == std::string::npos &&
                zshBranch.find("'*" + option.name + "[") == std::string::npos) {
                missing.push_back("zsh: " + command.name + " " + option.name);
            }
            bool offered = false;
            for (const std::string& line : Lines(fish)) {
                offered = offered || (StartsWith(line, "complete -c stskit -n " + condition) &&
                                      !WordPlaces(line, "-l " + option.name.substr(2)).empty());
            }
            if (!offered) {
                missing.push_back("fish: " + command.name + " " + option.name);
            }
        }
    }
    EXPECT_EQ(Joined(missing), "");
}

}  // namespace
