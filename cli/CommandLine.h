// What the stskit subcommands share: exit statuses, integer options, paths and messages.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <streambuf>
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

// Names the command whose messages follow: each line stskit writes to standard error then starts
// with "stskit COMMAND: ", and with "stskit: " before any command is named.
void SetMessageCommand(std::string_view command);

// "stskit COMMAND: ", or "stskit: " while no command is named.
std::string MessagePrefix();

// Writes a core's text to stderr as one message, each of its lines after MessagePrefix(), adding
// a line feed unless it ends with one. The text itself is kept byte for byte.
void ShowText(const std::string& text);

// While it lives, std::cout writes standard output with the system's own writes, a block at a
// time, and keeps the reason of the first write that failed; once one has failed, the rest of the
// output is dropped and std::cout is bad. A Windows console is left to the buffer std::cout has.
class StandardOutput : public std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    int Error() const { return m_error; }  // errno of the failed write; 0 while none failed

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Write(const char* text, std::size_t count);
    bool Drain();

    static constexpr std::size_t kBlock = std::size_t{64} * 1024;
    std::vector<char> m_buffer;
    std::streambuf* m_previous = nullptr;
    int m_error = 0;
};

// Flushes standard output. When anything written to it was lost (a full disk, a closed pipe
// taken for an error), says so on stderr and answers kExitFailed, or `status` when that is a
// failure already; otherwise answers `status`.
int FinishOutput(int status);

// Whether standard output still takes what is written to it; a command that writes a long report
// stops early once it does not.
bool OutputOk();

// The width to wrap help text to: COLUMNS when it holds a number from 20 on, else the width of the
// terminal on standard output, else 80.
std::size_t TerminalWidth();

// Of `known`, the one `typed` is most likely a slip of (a letter wrong, missing, extra or two
// swapped, or its start); nothing when none is close.
std::optional<std::string> ClosestName(std::string_view typed,
                                       const std::vector<std::string>& known);

// The path that stands for standard input where a command reads sets.
inline constexpr std::string_view kStandardInput = "-";

// Reads standard input whole, as a set file is read: no more than the largest set's bytes, a
// longer input refused with the reason a file of that size gets ("it is more than N bytes, far
// more than any sample set"). False, with the reason, when it cannot be read.
bool ReadStandardInput(std::vector<unsigned char>& bytes, std::string& reason);

// A usage error when `-` is among the paths more than once: standard input can be read once.
void CheckStandardInputOnce(const std::vector<std::string>& paths);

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
    std::size_t helpWidth = 80;  // the width help text is wrapped to
};

}  // namespace cli
