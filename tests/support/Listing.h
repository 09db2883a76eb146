// The names in a folder, to show that a job left nothing behind in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ststest {

// The names of the folder's entries, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ststest
