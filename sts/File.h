// An open C stream that closes itself: the one way the suite opens a file by its path.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#ifdef _WIN32
#include "sts/SystemPath.h"
#endif

namespace sts {

namespace detail {

// fopen of the suite's path text: on Windows its UTF-8 opened by the wide name.
inline std::FILE* OpenPath(const std::string& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(PathOf(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace detail

class File {
public:
    File() = default;
    ~File() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    File(File&& other) noexcept : m_file(std::exchange(other.m_file, nullptr)) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            File old(std::move(*this));
            m_file = std::exchange(other.m_file, nullptr);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the file untranslated with an fopen mode ("rb", "r+b", "wb"). Not open when fopen
    // fails, or when the path holds a NUL byte (errno is then EINVAL): the system would be handed
    // the shorter path before it.
    static File Open(const std::string& path, const char* mode) {
        if (path.find('\0') != std::string::npos) {
            errno = EINVAL;
            return {};
        }
        return File(detail::OpenPath(path, mode));
    }

    std::FILE* get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }

    // Closes the stream now. True when it was open and everything written reached the file
    // (fclose succeeded); false when the close failed or nothing was open. Closed either way.
    bool Close() { return m_file != nullptr && std::fclose(std::exchange(m_file, nullptr)) == 0; }

private:
    explicit File(std::FILE* file) : m_file(file) {}

    std::FILE* m_file = nullptr;
};

}  // namespace sts
