// The system's narrow path text to std::filesystem and back: the bytes as they are on POSIX
// systems, the ANSI code page on Windows.
#include "sts/SystemPath.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace sts {

#ifdef _WIN32

std::filesystem::path PathOf(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return {wide};
}

std::string TextOf(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // A character the code page lacks becomes "?", which no file name holds, never a look-alike
    // ("P" for a full-width "Ｐ") that could name another file. UTF-8 (which a system may choose
    // as its ANSI code page) and a few others lack no character and take neither setting.
    const UINT page = GetACP();
    const bool plain = page == CP_UTF8 || page == CP_UTF7 || page == 42 ||
                       (page >= 50220 && page <= 50229) || (page >= 57002 && page <= 57011);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = plain ? nullptr : "?";
    const int length =
        WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, fallback, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, text.data(), length, fallback, nullptr);
    return text;
}

#else

std::filesystem::path PathOf(const std::string& text) {
    return {text};
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

#endif

}  // namespace sts
