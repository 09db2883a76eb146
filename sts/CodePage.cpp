// Stored wave paths to text and back: the ANSI code page on Windows, the bytes as they are
// elsewhere; and the known code pages read by name (the system's tables on Windows, a table of
// our own for 1252 and glibc's iconv for the double-byte pages elsewhere).
#include "sts/CodePage.h"

#include <array>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace sts {
namespace {

constexpr unsigned kUtf8CodePage = 65001;  // UTF-8, as the sets made on Linux store paths

// The length of the UTF-8 sequence that begins at text[at], or 0 when none well-formed does
// (overlong forms, surrogates and code points above U+10FFFF are no UTF-8).
std::size_t SequenceAt(std::string_view text, std::size_t at, std::uint32_t* point = nullptr) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (point != nullptr) {
        *point = value;
    }
    return length;
}

bool IsUtf8Text(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

#ifdef _WIN32

std::wstring WideOf(UINT page, DWORD flags, std::string_view text, bool& ok) {
    ok = true;
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(page, flags, text.data(), size, nullptr, 0);
    if (length <= 0) {
        ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(page, flags, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// UTF-8 and a few other code pages have every character and refuse both the no-best-fit flag
// and the question whether a default character was used.
bool LacksNoCharacter(UINT page) {
    return page == CP_UTF8 || page == CP_UTF7 || page == 42 || (page >= 50220 && page <= 50229) ||
           (page >= 57002 && page <= 57011);
}

// wide in the ANSI code page with no best-fit mapping; false when a character had no byte there.
bool Encode(std::wstring_view wide, std::string& bytes) {
    bytes.clear();
    if (wide.empty()) {
        return true;
    }
    const UINT page = GetACP();
    const bool plain = LacksNoCharacter(page);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = plain ? nullptr : &usedDefault;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, used);
    if (length <= 0) {
        return false;
    }
    bytes.assign(static_cast<std::size_t>(length), '\0');
    usedDefault = FALSE;
    WideCharToMultiByte(page, flags, wide.data(), size, bytes.data(), length, nullptr, used);
    return usedDefault == FALSE;
}

#else

void AppendUtf8(std::string& text, std::uint32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Code page 1252's bytes 0x80 to 0x9F; its five undefined bytes stand for the control
// characters of the same number, as Windows' own table reads them. Every other byte is the
// character of its own number.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

std::string DecodeCp1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
    }
    return text;
}

// The double-byte pages through glibc's converters, which every glibc system has.
std::optional<std::string> DecodeIconv(std::string_view bytes, const char* name) {
    const iconv_t converter = iconv_open("UTF-8", name);
    if (reinterpret_cast<std::intptr_t>(converter) == -1) {  // iconv_open's (iconv_t)-1
        return std::nullopt;
    }
    std::string input(bytes);
    std::string text(bytes.size() * 4 + 4, '\0');  // a byte gives at most one 4-byte character
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool complete = result != static_cast<std::size_t>(-1) && inLeft == 0 &&
                          iconv(converter, nullptr, nullptr, &out, &outLeft) == 0;
    iconv_close(converter);
    if (!complete) {
        return std::nullopt;
    }
    text.resize(text.size() - outLeft);
    return text;
}

#endif

}  // namespace

#ifdef _WIN32

unsigned SystemCodePage() {
    return GetACP();
}

std::string TextOfStoredPath(std::string_view stored) {
    if (GetACP() == CP_UTF8) {
        return std::string(stored);
    }
    bool ok = false;
    const std::wstring wide = WideOf(CP_ACP, MB_ERR_INVALID_CHARS, stored, ok);
    return ok ? Utf8Of(wide) : std::string(stored);
}

StoredPath StoredPathOf(std::string_view text) {
    bool ok = false;
    const std::wstring wide = WideOf(CP_UTF8, MB_ERR_INVALID_CHARS, text, ok);
    StoredPath stored;
    if (!ok) {
        stored.bytes = text;
        return stored;
    }
    if (Encode(wide, stored.bytes)) {
        return stored;
    }
    stored.bytes.clear();
    // The first character that alone has no byte in the code page; a surrogate pair is one.
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t length =
            (wide[at] >= 0xD800 && wide[at] <= 0xDBFF && at + 1 < wide.size()) ? 2 : 1;
        std::string ignored;
        if (!Encode(std::wstring_view(wide).substr(at, length), ignored)) {
            stored.missing = Utf8Of(std::wstring_view(wide).substr(at, length));
            break;
        }
        at += length;
    }
    if (stored.missing.empty()) {
        stored.missing = "?";  // the page failed as a whole and no character alone
    }
    return stored;
}

std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned page) {
    if (!IsKnownCodePage(page)) {
        return std::nullopt;
    }
    bool ok = false;
    const std::wstring wide = WideOf(page, MB_ERR_INVALID_CHARS, bytes, ok);
    if (!ok) {
        return std::nullopt;
    }
    return Utf8Of(wide);
}

#else

unsigned SystemCodePage() {
    return 0;
}

std::string TextOfStoredPath(std::string_view stored) {
    return std::string(stored);
}

StoredPath StoredPathOf(std::string_view text) {
    return {std::string(text), {}};
}

std::optional<std::string> DecodeCodePage(std::string_view bytes, unsigned page) {
    switch (page) {
        case 1252:
            return DecodeCp1252(bytes);
        case 932:
            return DecodeIconv(bytes, "CP932");
        case 936:
            return DecodeIconv(bytes, "CP936");
        case 950:
            return DecodeIconv(bytes, "CP950");
        case kUtf8CodePage:
            return IsUtf8Text(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
        default:
            return std::nullopt;
    }
}

#endif

bool IsKnownCodePage(unsigned page) {
    return page == 1252 || page == 932 || page == 936 || page == 950 || page == kUtf8CodePage;
}

std::string KnownCodePages() {
    return "1252, 932, 936, 950 and 65001";
}

std::string CodePointText(std::string_view character) {
    std::uint32_t point = 0;
    if (character.empty() || SequenceAt(character, 0, &point) == 0) {
        return "U+FFFD";
    }
    char text[12];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(point));
    return text;
}

std::string CodePageRefusalText(std::string_view path, std::string_view missing,
                                std::string_view consequence) {
    return "The path " + std::string(path) + " cannot be stored in a .sts file here: the " +
           "system's code page " + std::to_string(SystemCodePage()) + " has no character " +
           std::string(missing) + " (" + CodePointText(missing) + "). " + std::string(consequence);
}

}  // namespace sts
