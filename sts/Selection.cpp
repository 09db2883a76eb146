// Joining a dialog's folder and names into full paths.
#include "sts/Selection.h"

#include <algorithm>

namespace sts {

std::size_t LastSeparator(std::string_view path) {
    // Matches either character by itself, whichever stands last: "a/b\c" gives 3.
    return path.find_last_of("/\\");
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // The empty test must come first, since back() on an empty string is undefined.
    if (folder.empty() || IsSeparator(folder.back())) {
        return folder + name;
    }
    const std::size_t last = LastSeparator(folder);
    const char separator = last == std::string::npos ? '/' : folder[last];
    return folder + separator + name;
}

std::string ZonePathFor(std::string_view path) {
    std::string zonePath(path);
    // One character replaces one, so the length stays the same.
    std::replace(zonePath.begin(), zonePath.end(), '\\', '/');
    return zonePath;
}

std::vector<std::string> SplitSelection(const FileSelection& selection) {
    std::vector<std::string> paths;
    if (selection.names.empty()) {
        // With no names the folder is already the full path, so it is passed on without joining.
        if (!selection.folder.empty()) {
            paths.push_back(selection.folder);
        }
        return paths;
    }
    paths.reserve(selection.names.size());
    for (const std::string& name : selection.names) {
        paths.push_back(JoinPath(selection.folder, name));
    }
    return paths;
}

}  // namespace sts
