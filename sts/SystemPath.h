// A path as the suite holds it: a std::string. On POSIX systems that is the bytes of the names
// exactly; on Windows it is UTF-8, which stands for every name the system's UTF-16 calls take
// (a set stores its paths in the ANSI code page instead: sts/CodePage.h converts there).
// std::filesystem reads a std::string by rules of its own on Windows (MinGW's library takes each
// byte for a character of its own, and writes names back as UTF-8), so paths go to it and come
// back through these two.
#pragma once

#include <filesystem>
#include <string>

namespace sts {

std::filesystem::path PathOf(const std::string& text);

std::string TextOf(const std::filesystem::path& path);

}  // namespace sts
