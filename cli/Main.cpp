// stskit: the suite's command-line tool. Reads and changes sample-set files without windows.
#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace {

int Run(int argc, char** argv) {
    const cli::StandardOutput output;
    cli::CommandContext context;
    context.helpWidth = cli::TerminalWidth();
    // The template of `create` is looked for in the directory stskit was started in.
    std::error_code error;
    context.startupDir = std::filesystem::current_path(error);
    const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with status 0; every other parse error is a usage error.
        return cli::FinishOutput(cli::ShowParseError(*app, e, args));
    } catch (const std::exception& e) {
        cli::ShowText(e.what());
        return cli::FinishOutput(cli::kExitFailed);
    }
    return cli::FinishOutput(context.status);
}

}  // namespace

// Anything thrown while the commands are set up or run ends stskit with a message, never with
// std::terminate.
int main(int argc, char** argv) {
#ifdef _WIN32
    // Reports end their lines with "\n" alone on every system, so a report or a JSON document
    // written to a file or a pipe reads the same byte for byte wherever it was made.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);  // a set read from standard input, byte for byte
#endif
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        cli::ShowText(e.what());
    } catch (...) {
        cli::ShowText("an unknown error");
    }
    return cli::kExitFailed;
}
