// JSON written as it goes, in the layout of nlohmann::json's dump(2).
#include "cli/JsonText.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "jobs/SamplePaths.h"

namespace cli {

namespace {

// Appends the bytes as the inside of a JSON string, each byte from 0x80 on as it is when latin1
// is false, or as the UTF-8 of the character U+0080 to U+00FF of its value when it is true.
void AppendEscaped(std::string& out, std::string_view bytes, bool latin1) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain = 0;  // where the bytes not yet copied start
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\' && (byte < 0x80 || !latin1)) {
            continue;
        }
        out.append(bytes, plain, i - plain);
        plain = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte >= 0x80) {
                    out += static_cast<char>(0xC0 | (byte >> 6));
                    out += static_cast<char>(0x80 | (byte & 0x3F));
                } else {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                }
        }
    }
    out.append(bytes, plain, bytes.size() - plain);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes) {
    if (!jobs::IsUtf8(bytes)) {
        // Rare: the library's own replacement, U+FFFD where its decoder finds a bad sequence.
        out += nlohmann::json(std::string(bytes))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    AppendEscaped(out, bytes, false);
    out += '"';
}

void AppendJsonLatin1(std::string& out, std::string_view bytes) {
    out += '"';
    AppendEscaped(out, bytes, true);
    out += '"';
}

void AppendJsonNumber(std::string& out, long number) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end);
}

JsonContainer::JsonContainer(std::string& out, int level, bool object)
    : m_out(out), m_level(level), m_object(object) {
    m_out += object ? '{' : '[';
}

void JsonContainer::Next() {
    if (!m_empty) {
        m_out += ',';
    }
    m_empty = false;
    m_out += '\n';
    m_out.append(2 * static_cast<std::size_t>(m_level + 1), ' ');
}

std::string& JsonContainer::Member(std::string_view key) {
    Next();
    // Every key of stskit's documents is a plain ASCII name.
    m_out += '"';
    m_out += key;
    m_out += "\": ";
    return m_out;
}

std::string& JsonContainer::Item() {
    Next();
    return m_out;
}

void JsonContainer::End() {
    if (!m_empty) {
        m_out += '\n';
        m_out.append(2 * static_cast<std::size_t>(m_level), ' ');
    }
    m_out += m_object ? '}' : ']';
}

}  // namespace cli
