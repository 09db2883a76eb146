// Runs a program in a child process with stdout and stderr sent to temporary files: with fork and
// exec on POSIX systems, with CreateProcess on Windows.
#include "RunProgram.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

#include "sts/SystemPath.h"
#ifndef _WIN32
#include "support/Limited.h"
#endif

namespace clitest {
namespace {

// Starts a program in a given folder, waits for it to end and returns its exit status with all it
// wrote to standard output and standard error. Both versions of Run send the two streams to
// temporary files and read them back through ReadAll, which closes the file it is given, once the
// child has finished. With files, a child that writes a lot can't block on a full pipe while the
// parent waits. Optional input goes through a third file that becomes the child's standard input.
std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
    }
    std::fclose(file);
    return text;
}

}  // namespace

#ifdef _WIN32

namespace {

// One argument quoted for a Windows command line, so the program's C runtime splits it back into
// the same argument: inside quotes, backslashes are literal except before a quote, where each is
// doubled and the quote escaped.
std::wstring QuoteArgument(const std::wstring& arg) {
    // An empty argument must still be quoted as "", or it would vanish from the command line.
    // Backslashes alone need no quotes, so C:\a passes unchanged.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Held-back backslashes are written once the next character is known. Before a quote, n of
        // them become 2n + 1: for \" that is three backslashes and then the quote. Before other
        // characters they stay n.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // The closing quote follows, so backslashes at the end are doubled; otherwise the last one
    // would escape that quote.
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// A temporary file the child can write to as its stdout or stderr.
HANDLE InheritableFile(const std::filesystem::path& path) {
    // TRUE makes the handle inheritable; without it the child couldn't use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

// A file that can't be opened gives an empty string. ReadAll closes the file before the removal,
// since Windows won't delete a file that is still open this way.
std::string ReadAndRemove(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* file = _wfopen(path.c_str(), L"rb")) {
        text = ReadAll(file);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return text;
}

}  // namespace

RunResult Run(const std::vector<std::string>& args, const std::filesystem::path& workDir,
              const std::optional<std::string>& input) {
    RunResult result;
    if (args.empty()) {
        return result;
    }
    // The program's path is made whole before the child starts in another folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::absolute(args[0], error);
    std::wstring commandLine = QuoteArgument(program.native());
    for (std::size_t i = 1; i < args.size(); ++i) {
        commandLine += L' ' + QuoteArgument(sts::PathOf(args[i]).native());
    }
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // The process ID keeps test programs running side by side apart. Within one process the names
    // are the same on each call, so calls mustn't overlap.
    const std::wstring stem = L"stskit-run-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    const std::filesystem::path outPath = temp / (stem + L"out");
    const std::filesystem::path errPath = temp / (stem + L"err");
    const std::filesystem::path inPath = temp / (stem + L"in");
    HANDLE in = INVALID_HANDLE_VALUE;
    if (input) {
        if (std::FILE* file = _wfopen(inPath.c_str(), L"wb")) {
            std::fwrite(input->data(), 1, input->size(), file);
            std::fclose(file);
        }
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        in = CreateFileW(inPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    }
    HANDLE out = InheritableFile(outPath);
    HANDLE err = InheritableFile(errPath);
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // With this flag all three handles are taken from the structure, so standard input has to
        // be filled in even without input; it then gets the parent's.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input ? in : GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        std::fflush(nullptr);
        // The command line is passed as a writable buffer because CreateProcessW may change it.
        // The TRUE lets the child inherit the handles.
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           workDir.c_str(), &startup, &process)) {
            DWORD status = 0;
            if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &status)) {
                result.status = static_cast<int>(status);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    // The handles are closed before the files are read and removed, because an open handle without
    // delete sharing would block the removal.
    if (out != INVALID_HANDLE_VALUE) {
        CloseHandle(out);
    }
    if (err != INVALID_HANDLE_VALUE) {
        CloseHandle(err);
    }
    if (in != INVALID_HANDLE_VALUE) {
        CloseHandle(in);
    }
    if (input) {
        ReadAndRemove(inPath);
    }
    result.out = ReadAndRemove(outPath);
    result.err = ReadAndRemove(errPath);
    return result;
}

#else

RunResult Run(const std::vector<std::string>& args, const std::filesystem::path& workDir,
              const std::optional<std::string>& input) {
    RunResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = input ? std::tmpfile() : nullptr;
    if (out == nullptr || err == nullptr || (input && in == nullptr)) {
        return result;
    }
    if (in != nullptr) {
        std::fwrite(input->data(), 1, input->size(), in);
        // The child reads through the descriptor and can't see this buffer, so the text must reach
        // the file first. The rewind matters too: the child shares the file position.
        std::fflush(in);
        std::rewind(in);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // A forked child gets a copy of the stdio buffers; text still pending there could be written
    // twice.
    std::fflush(nullptr);
    result.status = ststest::RunInChild([&] {
        // The folder changes before execv, so a relative args[0] is looked up from workDir, not
        // from the caller's folder.
        if (chdir(workDir.c_str()) != 0 || dup2(fileno(out), STDOUT_FILENO) < 0 ||
            dup2(fileno(err), STDERR_FILENO) < 0 ||
            (in != nullptr && dup2(fileno(in), STDIN_FILENO) < 0)) {
            return 127;
        }
        execv(argv[0], argv.data());
        // Reached only if execv failed, as it doesn't return on success. The caller sees 127, the
        // same as for a failed setup step.
        return 127;
    });
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    if (in != nullptr) {
        std::fclose(in);
    }
    return result;
}

#endif

}  // namespace clitest
