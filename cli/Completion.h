// zsh and fish completion of stskit, made from its command line: every command with its summary,
// each command's options, and after each option that takes a value, and for each command's
// arguments, the files, folders or names that fit.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace cli {

// What a value or an argument is completed with.
enum class ValueKind {
    Nothing,       // a number or a free text: no completion
    SetFiles,      // .sts files (and folders to reach them)
    WaveFiles,     // .wav files
    Folders,       // folders only
    AnyFile,       // any file
    TemplatePath,  // .sts files or folders
    Commands,      // stskit's command names
};

// The kind of an option's value, or of a positional argument, of `command`: by the option's own
// name where it tells (--set, --template, --rules), else by the type shown for it (DIR, FILE),
// else by the positional's name (SET, FILE, WAVE, COMMAND).
ValueKind KindOf(const CLI::Option& option);

// The completion script of each shell, made from the app: stskit's own options, a command and its
// summary where the command goes, and each command's options and arguments.
std::string ZshCompletion(const CLI::App& app);
std::string FishCompletion(const CLI::App& app);

}  // namespace cli
