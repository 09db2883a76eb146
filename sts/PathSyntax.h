// The rules of a path's text that the format and the jobs share: its separators, joining a folder
// and a name, and what a zone stores for a path.
//
// "/" and "\" both count as separators on every platform, so a path picked on one system reads
// the same on another.
#pragma once

#include <string>
#include <string_view>

namespace sts {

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

}  // namespace sts
