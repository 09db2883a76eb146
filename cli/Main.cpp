// stskit: the suite's command-line tool. Reads and changes sample-set files without windows.
#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "cli/CommandLine.h"
#include "cli/Commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace {

int Run(int argc, char** argv) {
    cli::CommandContext context;
    // The template of `create` is looked for in the directory stskit was started in.
    std::error_code error;
    context.startupDir = std::filesystem::current_path(error);
    const std::unique_ptr<CLI::App> app = cli::MakeApp(context);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with status 0; every other parse error is a usage error.
        return app->exit(e) == 0 ? cli::kExitCompleted : cli::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "stskit: " << e.what() << '\n';
        return cli::kExitFailed;
    }
    return context.status;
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
#endif
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "stskit: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "stskit: an unknown error\n";
    }
    return cli::kExitFailed;
}
