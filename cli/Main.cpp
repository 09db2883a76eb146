// stskit: the suite's command-line tool. Reads and changes sample-set files without windows.
#include <CLI/CLI.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/CommandLine.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace {

int Run(int argc, char** argv) {
    // The template of `create` is looked for in the directory stskit was started in.
    std::error_code error;
    const std::filesystem::path startupDir = std::filesystem::current_path(error);

    CLI::App app{"Reads and changes sample-set (.sts) files.", "stskit"};
    app.set_version_flag("--version", "stskit " STSKIT_VERSION);
    app.require_subcommand(1);
    // Options start with "-" on every system: on Windows, CLI11 would otherwise take an
    // argument such as "/Samples/a.wav" for an option. Set before the subcommands, which take
    // it over.
    app.allow_windows_style_options(false);

    int status = cli::kExitCompleted;
    cli::AddInfoCommand(app, status);
    cli::AddModifyCommand(app, status);
    cli::AddCreateCommand(app, status, startupDir);
    cli::AddAddCommand(app, status);
    cli::AddPathsCommand(app, status);
    cli::AddCheckCommand(app, status);
    cli::AddRelinkCommand(app, status);
    cli::AddCollectCommand(app, status);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with status 0; every other parse error is a usage error.
        return app.exit(e) == 0 ? cli::kExitCompleted : cli::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "stskit: " << e.what() << '\n';
        return cli::kExitFailed;
    }
    return status;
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
