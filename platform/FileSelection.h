// What a file dialog answers: the folder and the names chosen in it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folder and the names chosen in it, in the system's own text and in the dialog's order.
// With no names, `folder` is itself the one full path chosen. jobs::SplitSelection makes full
// paths of them.
struct FileSelection {
    std::string folder;
    std::vector<std::string> names;
};

}  // namespace platform
