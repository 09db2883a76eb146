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
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <streambuf>
#include <string>
#include <vector>

#include "sts/SystemPath.h"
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

#ifdef _WIN32

// Windows hands a program its arguments in UTF-16; the narrow ones it also offers are in the ANSI
// code page, where a character the page lacks is already a look-alike or "?". So the arguments
// are taken wide and made UTF-8, the suite's text for a path.
std::string Utf8Of(std::wstring_view wide) {
    return sts::TextOf(std::filesystem::path(std::wstring(wide)));
}

// The files an argument names with "*" or "?" in its last component, as FindFirstFileW matches
// them, in order of name and with the argument's folder before each; the argument itself when it
// holds no wildcard there, is an option, or matches nothing (as Windows programs leave it).
std::vector<std::string> Expanded(const std::wstring& argument) {
    const std::size_t separator = argument.find_last_of(L"\\/:");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    if (argument.empty() || argument.front() == L'-' ||
        argument.find_first_of(L"*?", nameStart) == std::wstring::npos) {
        return {Utf8Of(argument)};
    }
    const std::wstring folder = argument.substr(0, nameStart);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(argument.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name(found.cFileName);
            if (name != L"." && name != L"..") {
                names.emplace_back(name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (names.empty()) {
        return {Utf8Of(argument)};
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::wstring& name : names) {
        paths.push_back(Utf8Of(folder + name));
    }
    return paths;
}

std::vector<std::string> WideArguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) {
        if (i == 0) {
            arguments.push_back(Utf8Of(wide[i]));
            continue;
        }
        for (std::string& path : Expanded(wide[i])) {
            arguments.push_back(std::move(path));
        }
    }
    LocalFree(wide);
    return arguments;
}

// What stskit writes to a console goes out as UTF-16 through WriteConsoleW, so that a name shows
// as it is in any console code page; written to a file or a pipe it stays UTF-8. A character
// whose bytes are split between two writes waits for the rest.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) { setp(m_bytes, m_bytes + kSize); }
    ~ConsoleBuffer() override { Write(true); }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        Write(false);
        if (c != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Write(false);
        return 0;
    }

private:
    static constexpr int kSize = 4096;

    // Writes what is held up to the last whole character (everything when `all`), keeping the
    // bytes of a character not yet complete.
    void Write(bool all) {
        const std::size_t held = static_cast<std::size_t>(pptr() - pbase());
        std::size_t whole = held;
        if (!all) {
            // Back over continuation bytes to the last character's lead byte; keep that character
            // if it has not all its bytes.
            std::size_t lead = held;
            while (lead > 0 && held - lead < 4 &&
                   (static_cast<unsigned char>(m_bytes[lead - 1]) & 0xC0) == 0x80) {
                --lead;
            }
            if (lead > 0) {
                const auto first = static_cast<unsigned char>(m_bytes[lead - 1]);
                const std::size_t length = first >= 0xF0   ? 4
                                           : first >= 0xE0 ? 3
                                           : first >= 0xC0 ? 2
                                                           : 1;
                if (held - (lead - 1) < length) {
                    whole = lead - 1;
                }
            }
        }
        if (whole > 0) {
            const std::wstring wide = sts::PathOf(std::string(m_bytes, whole)).native();
            DWORD written = 0;
            WriteConsoleW(m_console, wide.data(), static_cast<DWORD>(wide.size()), &written,
                          nullptr);
        }
        std::copy(m_bytes + whole, m_bytes + held, m_bytes);
        setp(m_bytes, m_bytes + kSize);
        pbump(static_cast<int>(held - whole));
    }

    HANDLE m_console;
    char m_bytes[kSize];
};

// A ConsoleBuffer for the stream when its handle is a console; nothing otherwise.
std::unique_ptr<ConsoleBuffer> ToConsole(std::ostream& stream, DWORD handle) {
    const HANDLE console = GetStdHandle(handle);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
        return nullptr;
    }
    auto buffer = std::make_unique<ConsoleBuffer>(console);
    stream.flush();
    stream.rdbuf(buffer.get());
    return buffer;
}

#endif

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
    std::streambuf* const plainOut = std::cout.rdbuf();
    std::streambuf* const plainErr = std::cerr.rdbuf();
    const std::unique_ptr<ConsoleBuffer> out = ToConsole(std::cout, STD_OUTPUT_HANDLE);
    const std::unique_ptr<ConsoleBuffer> err = ToConsole(std::cerr, STD_ERROR_HANDLE);
    // The streams take their own buffers back before the console's end, the last line written.
    struct Restore {
        std::streambuf* out;
        std::streambuf* err;
        ~Restore() {
            std::cout.flush();
            std::cerr.flush();
            std::cout.rdbuf(out);
            std::cerr.rdbuf(err);
        }
    } restore{plainOut, plainErr};
    std::vector<std::string> arguments = WideArguments();
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();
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
