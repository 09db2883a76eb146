// How the path commands show a stored path: to people, and in JSON so its bytes can be recovered.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/SamplePaths.h"

namespace cli {

// The stored path for a terminal: control bytes, and every byte from 0x80 on when the path is
// not UTF-8, as `\xNN`; the rest as it is (a `\` of a Windows path included).
std::string ShownPath(std::string_view stored);

// Sets `name` to the stored bytes (shown with U+FFFD where they are not UTF-8) and, only when
// they are not UTF-8, `name_hex` to the bytes in hex, from which the path can be rebuilt.
void PutName(nlohmann::json& object, const std::string& stored);

// The value indented, bytes that are not UTF-8 as U+FFFD, ending with a line feed.
std::string DumpJson(const nlohmann::json& value);

// The example shown at the end of a command's --help.
std::string ExampleFooter(std::string_view example);

// The wave files under the --search folders (made absolute). Each folder that could not be
// searched is named on stderr; nothing when a named folder is missing or no folder, which is a
// usage error.
std::optional<jobs::WaveIndex> SearchFolders(const std::vector<std::string>& folders);

}  // namespace cli
