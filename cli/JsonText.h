// JSON text written as it goes, byte for byte as nlohmann::json's dump(2) writes the same values
// (the layout every JSON document of stskit has), so that a long report is written object by
// object without building it whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Appends the bytes as a JSON string: `"`, `\` and control bytes escaped as dump escapes them,
// everything else as it is; bytes that are not UTF-8 become U+FFFD as dump's replace handler
// makes them.
void AppendJsonString(std::string& out, std::string_view bytes);

// Appends the bytes as a JSON string of the characters U+0000 to U+00FF of the same values, as
// AppendJsonString appends their UTF-8 (the form `info` gives names in).
void AppendJsonLatin1(std::string& out, std::string_view bytes);

void AppendJsonNumber(std::string& out, long number);

template <typename T>
void AppendJsonValue(std::string& out, const std::optional<T>& value);

// An object or array whose members go one a line, `level` steps of two spaces in, as dump(2)
// lays them out; "{}" or "[]" when it has none. Members of an object must come in the order of
// their keys' bytes, as dump writes them. End() closes it.
class JsonContainer {
public:
    JsonContainer(std::string& out, int level, bool object);
    // Starts a member of an object and answers where its value goes; the key is a plain ASCII
    // name, written as it is.
    std::string& Member(std::string_view key);
    // Starts an item of an array and answers where its value goes.
    std::string& Item();
    void End();
    // The level a container that is this one's member or item is at.
    int Inner() const { return m_level + 1; }

private:
    void Next();

    std::string& m_out;
    int m_level;
    bool m_object;
    bool m_empty = true;
};

template <typename T>
void AppendJsonValue(std::string& out, const std::optional<T>& value) {
    if (!value) {
        out += "null";
        return;
    }
    if constexpr (std::is_same_v<T, bool>) {
        out += *value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendJsonString(out, *value);
    } else {
        AppendJsonNumber(out, static_cast<long>(*value));
    }
}

}  // namespace cli
