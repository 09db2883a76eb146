// Runs a built program in a given folder and captures its exit status, stdout and stderr.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace clitest {

struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs args[0] with the arguments args[1...] (in the system's own text) in workDir; never
// through a shell. Its standard input is `input`, or this process's own when there is none.
RunResult Run(const std::vector<std::string>& args, const std::filesystem::path& workDir,
              const std::optional<std::string>& input = std::nullopt);

}  // namespace clitest
