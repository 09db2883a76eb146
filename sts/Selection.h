// A file dialog's answer turned into full paths, the same way in every program.
//
// "/" and "\" both count as separators on every platform, so a path picked on one system reads
// the same on another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sts {

// What a file dialog answers: the folder and the names chosen in it. With no names, `folder` is
// itself the one full path chosen.
struct FileSelection {
    std::string folder;
    std::vector<std::string> names;
};

// True for "/" and "\".
inline bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Position of the last "/" or "\" in path, or std::string_view::npos when it holds none.
std::size_t LastSeparator(std::string_view path);

// Joins folder and name with one separator, adding none when the folder already ends in "/" or
// "\" (a drive's root) or is empty. The separator is "/", except for a folder written with "\"
// alone ("C:\Samples" gives "C:\Samples\name"): in a folder that holds a "/", "\" is a
// character of a name, so "/tmp/a\b" gives "/tmp/a\b/name".
std::string JoinPath(const std::string& folder, const std::string& name);

// What a zone stores for a path: every "\" turned into "/".
std::string ZonePathFor(std::string_view path);

// The full paths of a selection, in the order of its names; the folder alone when there are no
// names, and nothing when the folder is empty too.
std::vector<std::string> SplitSelection(const FileSelection& selection);

}  // namespace sts
