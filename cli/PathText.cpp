// Showing stored paths to people and to programs.
#include "cli/PathText.h"

#include <cstdio>

#include "cli/CommandLine.h"
#include "jobs/SamplePaths.h"

namespace cli {

// Turns stored path bytes into terminal text or JSON, formats help examples and builds the index
// of searched folders. The stored bytes may not be UTF-8, so each form has its own way to show
// them.
std::string ShownPath(std::string_view stored) {
    const bool utf8 = jobs::IsUtf8(stored);
    std::string shown;
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        // One bad sequence makes the whole path count as not UTF-8, so 0xE9 then shows as \xE9
        // wherever it stands.
        if (byte < 0x20 || byte == 0x7F || (!utf8 && byte >= 0x80)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

void PutName(nlohmann::json& object, const std::string& stored) {
    // The bytes go in unchecked; DumpJson's replace handler deals with bad ones when the value is
    // written.
    object["name"] = stored;
    if (!jobs::IsUtf8(stored)) {
        object["name_hex"] = jobs::HexBytes(stored);
    }
}

std::string DumpJson(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string ExampleFooter(std::string_view example) {
    return "\nExample:\n  " + std::string(example) + "\n";
}

std::optional<jobs::WaveIndex> SearchFolders(const std::vector<std::string>& folders) {
    jobs::WaveIndex index(AbsolutePaths(folders));
    bool usable = true;
    for (const jobs::FolderProblem& problem : index.Problems()) {
        // An unreadable folder is reported but does not make the search unusable.
        const bool named = problem.kind != jobs::FolderProblem::Kind::Unreadable;
        ShowText((problem.kind == jobs::FolderProblem::Kind::NotAFolder
                      ? "--search " + problem.folder + " is no folder"
                      : "could not search " + problem.folder) +
                 (problem.reason.empty() ? std::string() : ": " + problem.reason));
        usable = usable && !named;
    }
    if (!usable) {
        return std::nullopt;
    }
    return index;
}

}  // namespace cli
