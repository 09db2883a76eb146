// Shared helpers of the stskit subcommands.
#include "cli/CommandLine.h"

#include <charconv>
#include <iostream>

#include "sts/SystemPath.h"

namespace cli {

std::optional<int> ParseInteger(std::string_view text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

CLI::Validator IntegerIn(int min, int max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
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
        result.push_back(path.empty() || error ? path : sts::TextOf(absolute));
    }
    return result;
}

void ShowText(const std::string& text) {
    std::cerr << text;
    if (text.empty() || text.back() != '\n') {
        std::cerr << '\n';
    }
    std::cerr.flush();
}

}  // namespace cli
