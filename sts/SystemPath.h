// A path as the suite holds it: a std::string in the system's own narrow text. On POSIX systems
// that is the bytes of the names exactly; on Windows it is the ANSI code page, in which programs
// are given their arguments and the sets made there store their wave paths. std::filesystem reads
// a std::string by rules of its own on Windows (MinGW's library takes each byte for a character
// of its own, and writes names back as UTF-8), so paths go to it and come back through these two.
#pragma once

#include <filesystem>
#include <string>

namespace sts {

std::filesystem::path PathOf(const std::string& text);

// On Windows a character the code page lacks comes back as "?", which names no file.
std::string TextOf(const std::filesystem::path& path);

}  // namespace sts
