// stskit's commands as one table: each command's name, its summary and what declares its options.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"

namespace cli {

// One command of stskit. Its subcommand is made from name and summary; `add` then declares the
// command's options on it and the callback that runs the command and sets context.status.
struct Command {
    std::string_view name;
    std::string_view summary;  // what `stskit --help` shows beside the name, and `CMD --help` first
    void (*add)(CLI::App* command, CommandContext& context);
};

// Every command of stskit, in the order `stskit --help` lists them.
std::span<const Command> Commands();

// stskit's whole command line: its own --help and --version, then a subcommand for each command
// of the table, their help wrapped to context.helpWidth. The commands' callbacks keep a reference
// to context, which must outlive the app's parse.
std::unique_ptr<CLI::App> MakeApp(CommandContext& context);

// Shows what a parse of args (the arguments after the program's name) threw: help and the version
// on standard output (kExitCompleted); any other error on standard error, with the command it
// concerns, a closer name for a misspelt command or option ("did you mean info?") and where the
// usage is told (kExitUsage).
int ShowParseError(const CLI::App& app, const CLI::ParseError& error,
                   const std::vector<std::string>& args);

// The help text of `command` (stskit's own when it is the app), as --help shows it.
std::string HelpText(const CLI::App& command);

}  // namespace cli
