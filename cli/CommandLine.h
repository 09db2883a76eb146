// What the stskit subcommands share: exit statuses, integer options, paths and messages.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Exit statuses of every subcommand.
inline constexpr int kExitCompleted = 0;  // the job completed
inline constexpr int kExitFailed = 1;     // stopped on a failure, its text on stderr
inline constexpr int kExitUsage = 2;      // bad command line; nothing touched

// The whole text as a decimal integer from min to max; nothing for "", "5x", " 5" or a value
// outside the range.
std::optional<int> ParseInteger(std::string_view text, int min, int max);

// A validator for an option whose value must be an integer from min to max.
CLI::Validator IntegerIn(int min, int max);

// The paths made absolute against the current directory, without resolving links. An empty
// path stays empty, so that the core reports it.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths);

// Writes a core's text to stderr as one message, adding a line feed unless it ends with one.
void ShowText(const std::string& text);

// Writes a job's text, then the file it names and the system's reason when there is one.
template <typename Outcome>
void ShowOutcome(const Outcome& outcome) {
    ShowText(outcome.text);
    if (!outcome.reason.empty()) {
        ShowText((outcome.path.empty() ? std::string() : outcome.path + ": ") + outcome.reason);
    }
}

// What stskit hands every command's add function (see cli/Commands.h): the folder it was started
// in, and the exit status the command that runs sets.
struct CommandContext {
    std::filesystem::path startupDir;  // empty when the current directory could not be read
    int status = kExitCompleted;
};

}  // namespace cli
