// The sampler's name code, encoded for new sets and decoded for reports.
#include "sts/SetName.h"

#include "sts/Layout.h"

namespace sts {

unsigned char NameCodeFor(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned char>(c - '0');
    }
    // ":" to "@" fall below "A" and share its run: ":" is 4, "@" is 10, "A" is 11.
    if (c >= ':' && c <= 'Z') {
        return static_cast<unsigned char>(c - 'A' + kNameCodeFirstLetter);
    }
    return kNameCodeBlank;
}

std::string DecodeSetName(const std::string& codes) {
    std::string name;
    for (const char c : codes) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code <= kNameCodeFirstDigit + 9) {
            name += static_cast<char>('0' + code - kNameCodeFirstDigit);
        } else if (code == kNameCodeBlank) {
            name += ' ';
        } else if (code >= kNameCodeFirstLetter && code <= kNameCodeLastLetter) {
            name += static_cast<char>('A' + code - kNameCodeFirstLetter);
        } else {
            name += '?';
        }
    }
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

}  // namespace sts
