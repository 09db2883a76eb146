// Joining a dialog's folder and names into full paths.
#include "jobs/Selection.h"

#include "sts/PathSyntax.h"

namespace jobs {

std::vector<std::string> SplitSelection(const std::string& folder,
                                        const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    if (names.empty()) {
        if (!folder.empty()) {
            paths.push_back(folder);
        }
        return paths;
    }
    paths.reserve(names.size());
    for (const std::string& name : names) {
        paths.push_back(sts::JoinPath(folder, name));
    }
    return paths;
}

}  // namespace jobs
