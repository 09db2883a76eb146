// Shared helpers of the stskit subcommands.
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "sts/Layout.h"
#include "sts/SystemPath.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace cli {

// Turns option text into checked integers and absolute paths, prefixes the messages for standard
// error, and carries std::cout to the system's own writes while remembering the first failure. Two
// file-level variables tie the parts together: the command name that MessagePrefix reads, and the
// StandardOutput object that OutputOk and FinishOutput ask for its error. Output enters through
// xsputn or overflow, waits in one buffer and leaves through Drain and Write. SetMessageCommand
// has to run before the messages that should carry a command's name, and FinishOutput while the
// StandardOutput object still lives.
std::optional<int> ParseInteger(std::string_view text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads 5 from "5x" but leaves stop short of end, and a number too large for int
    // comes back as an error, not a wrapped value.
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

CLI::Validator IntegerIn(int min, int max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // The optional is tested for holding a value, not for its number, so 0 passes where
            // the range allows it. An empty answer tells CLI11 that the text is accepted.
            if (ParseInteger(text, min, max)) {
                return {};
            }
            return "must be an integer from " + range + ", not \"" + text + "\"";
        },
        "");
}

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    result.reserve(paths.size());
    for (const std::string& path : paths) {
        std::error_code error;
        const std::filesystem::path absolute =
            path.empty() ? std::filesystem::path()
                         : std::filesystem::absolute(sts::PathOf(path), error);
        // When absolute() fails the path goes on as typed, so the result keeps one entry for each
        // input, in the same order.
        result.push_back(path.empty() || error ? path : sts::TextOf(absolute));
    }
    return result;
}

namespace {

std::string g_messageCommand;  // set once, when the command line names the command

}  // namespace

void SetMessageCommand(std::string_view command) {
    g_messageCommand = command;
}

std::string MessagePrefix() {
    return g_messageCommand.empty() ? "stskit: " : "stskit " + g_messageCommand + ": ";
}

void ShowText(const std::string& text) {
    const std::string prefix = MessagePrefix();
    std::string message;
    std::size_t start = 0;
    // The body runs at least once, so an empty text still gives a line with the prefix alone. For
    // "a\n" the first pass sets start to 2, the text's size, so the closing line feed adds no
    // empty line.
    do {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        message.append(prefix).append(text, start, end - start).append("\n");
        start = end + 1;
    } while (start < text.size());
    std::cerr << message;
    std::cerr.flush();
}

namespace {

StandardOutput* g_output = nullptr;  // the one that lives, if any

}  // namespace

StandardOutput::StandardOutput() {
#ifdef _WIN32
    // A console is written in UTF-16 by the buffer main gives std::cout for it.
    DWORD mode = 0;
    // On a console m_previous stays null, which tells the destructor that there is nothing to
    // undo.
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        return;
    }
#endif
    m_previous = std::cout.rdbuf(this);
    m_buffer.reserve(kBlock);
    g_output = this;
}

StandardOutput::~StandardOutput() {
    if (m_previous == nullptr) {
        return;
    }
    // The buffered bytes go out before std::cout gets its old buffer back. That rdbuf call also
    // clears the stream's error state, so a failure must be asked for before this point.
    Drain();
    std::cout.rdbuf(m_previous);
    g_output = nullptr;
}

bool StandardOutput::Write(const char* text, std::size_t count) {
    while (count > 0 && m_error == 0) {
#ifdef _WIN32
        // The count is held to 2^30 so that it fits the unsigned parameter and the int that _write
        // returns.
        const int wrote =
            _write(1, text, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
#else
        const ssize_t wrote = ::write(STDOUT_FILENO, text, count);
#endif
        // A signal that broke off the write is no failure; the same bytes are tried again.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            m_error = wrote < 0 ? errno : EIO;
            break;
        }
        // A write may take fewer bytes than offered: after 4096 of 65536, the next turn starts
        // 4096 further on with 61440 left.
        text += wrote;
        count -= static_cast<std::size_t>(wrote);
    }
    return m_error == 0;
}

bool StandardOutput::Drain() {
    const bool ok = Write(m_buffer.data(), m_buffer.size());
    // Cleared after a failed write too; m_error then makes xsputn refuse whatever follows.
    m_buffer.clear();
    return ok;
}

// No put area is set, so single characters arrive here and join the buffer through xsputn. An eof
// argument carries no character and just drains.
StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return Drain() ? traits_type::not_eof(c) : traits_type::eof();
    }
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count) {
    if (m_error != 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(count);
    // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 are written first and
    // the 10000 then buffered. A piece of a whole block or more skips the buffer.
    if (m_buffer.size() + size > kBlock) {
        if (!Drain()) {
            return 0;
        }
        if (size >= kBlock) {
            return Write(text, size) ? count : 0;
        }
    }
    m_buffer.insert(m_buffer.end(), text, text + size);
    return count;
}

int StandardOutput::sync() {
    return Drain() ? 0 : -1;
}

bool OutputOk() {
    // A failed write shows here once a drain has met it; text still in the buffer counts as taken.
    return std::cout.good() && (g_output == nullptr || g_output->Error() == 0);
}

int FinishOutput(int status) {
    // Cleared so that an errno left by some earlier call is not reported as the reason.
    errno = 0;
    std::cout.flush();
    int error = g_output != nullptr ? g_output->Error() : 0;
    if (error == 0 && g_output == nullptr) {
        error = errno;
    }
    const bool lost =
        !std::cout.good() || error != 0 || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!lost) {
        return status;
    }
    error = error != 0 ? error : errno;
    ShowText("could not write to standard output" +
             (error != 0 ? ": " + std::generic_category().message(error) : std::string()));
    // A status of kExitUsage stays 2; just a completed job is turned into a failed one.
    return status == kExitCompleted ? kExitFailed : status;
}

std::size_t TerminalWidth() {
    constexpr std::size_t kNarrowest = 20;
    if (const char* columns = std::getenv("COLUMNS")) {
        if (const std::optional<int> width = ParseInteger(columns, kNarrowest, 10000)) {
            return static_cast<std::size_t>(*width);
        }
    }
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (_isatty(_fileno(stdout)) != 0 &&
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        // A window narrower than 20 columns falls through to 80.
        if (width >= static_cast<int>(kNarrowest)) {
            return static_cast<std::size_t>(width);
        }
    }
#else
    winsize size{};
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col >= kNarrowest) {
        return size.ws_col;
    }
#endif
    return 80;
}

namespace {

// The edits that make a into b, a swap of two neighbours counting as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // "chekc" and "check" differ by one swap: the last two letters match crosswise, so the
            // cost is 1 where two replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view typed,
                                       const std::vector<std::string>& known) {
    // A slip of one edit in every three letters, one at the least; a start of two or more
    // letters that only one name has.
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    std::optional<std::string> best;
    // Starting one above the limit lets a single comparison enforce it, and of two equally close
    // names the earlier one stays.
    std::size_t bestDistance = allowed + 1;
    std::vector<std::string> starting;
    for (const std::string& name : known) {
        const std::size_t distance = EditDistance(typed, name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
        // "rel" is three edits from "relink", too far for its limit of 1, but is found as its
        // start.
        if (typed.size() >= 2 && name.size() > typed.size() &&
            name.compare(0, typed.size(), typed) == 0) {
            starting.push_back(name);
        }
    }
    if (best) {
        return best;
    }
    if (starting.size() == 1) {
        return starting.front();
    }
    return std::nullopt;
}

bool ReadStandardInput(std::vector<unsigned char>& bytes, std::string& reason) {
    bytes.clear();
    constexpr auto kLimit = static_cast<std::size_t>(sts::kLargestSetBytes);
    unsigned char block[65536];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, stdin);
        // Checked before the block is added, so the vector never holds more than the limit; an
        // input of exactly that size passes.
        if (bytes.size() + got > kLimit) {
            bytes.clear();
            bytes.shrink_to_fit();
            reason = "it is more than " + std::to_string(kLimit) +
                     " bytes, far more than any sample set";
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
        // fread gives a short block at the end of input or on an error; ferror below tells which.
        if (got < sizeof block) {
            break;
        }
    }
    if (std::ferror(stdin) != 0) {
        reason = std::generic_category().message(errno);
        return false;
    }
    return true;
}

void CheckStandardInputOnce(const std::vector<std::string>& paths) {
    if (std::count(paths.begin(), paths.end(), kStandardInput) > 1) {
        throw CLI::ValidationError("standard input (-) can be read only once");
    }
}

}  // namespace cli
