// Runs a program in a child process with stdout and stderr sent to temporary files.
#include "RunProgram.h"

#include <unistd.h>

#include <cstdio>

#include "support/Limited.h"

namespace clitest {
namespace {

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

RunResult Run(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    RunResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr) {
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    result.status = ststest::RunInChild([&] {
        if (chdir(workDir.c_str()) != 0 || dup2(fileno(out), STDOUT_FILENO) < 0 ||
            dup2(fileno(err), STDERR_FILENO) < 0) {
            return 127;
        }
        execv(argv[0], argv.data());
        return 127;
    });
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

}  // namespace clitest
