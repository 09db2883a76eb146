// A file dialog's answer turned into full paths, the same way in every program.
#pragma once

#include <string>
#include <vector>

namespace jobs {

// The full paths of the names chosen in `folder`, in the order of the names, each joined to the
// folder by sts::JoinPath; the folder alone when there are no names (a dialog's one chosen file
// is its whole path), and nothing when the folder is empty too.
std::vector<std::string> SplitSelection(const std::string& folder,
                                        const std::vector<std::string>& names);

}  // namespace jobs
