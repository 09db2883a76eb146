// The separators of a path's text, joining a folder and a name, and a zone's form of a path.
#include "sts/PathSyntax.h"

#include <algorithm>

namespace sts {

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // A folder with a "/" is this system's own: there "\" is only a character of a name. A
    // folder written with "\" alone comes from a drive-letter system and keeps its separator.
    const bool backslashStyle =
        folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos;
    const char separator = backslashStyle ? '\\' : '/';
    if (folder.empty() || folder.back() == separator) {
        return folder + name;
    }
    return folder + separator + name;
}

std::string ZonePathFor(std::string_view path) {
    std::string zonePath(path);
    std::replace(zonePath.begin(), zonePath.end(), '\\', '/');
    return zonePath;
}

}  // namespace sts
