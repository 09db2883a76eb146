// stskit's commands as one table: each command's name, its summary and what declares its options.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <span>
#include <string_view>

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
// of the table. The commands' callbacks keep a reference to context, which must outlive the app's
// parse.
std::unique_ptr<CLI::App> MakeApp(CommandContext& context);

}  // namespace cli
