// Bytes and text as one another, for tests that write a file from text or read one back as text.
// Whole files are read and written by fixtures::ReadFile and fixtures::WriteFile.
#pragma once

#include <string>
#include <string_view>

#include "fixtures/SetBuilder.h"

namespace ststest {

inline fixtures::Bytes ToBytes(std::string_view text) {
    return fixtures::Bytes(text.begin(), text.end());
}

inline std::string ToText(const fixtures::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace ststest
