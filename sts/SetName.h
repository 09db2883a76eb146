// The sampler's name code: the twelve codes of SetName, both ways.
#pragma once

#include <string>

namespace sts {

// The code of one character of an uppercased name: '0' to '9' are 0 to 9, ':' to 'Z' share the
// letters' run (':' is 4, '@' is 10, 'A' is 11), and every other character is the blank, 10.
unsigned char NameCodeFor(unsigned char c);

// The set name for 12 sampler name codes: digits, blank, A to Z, "?" for any other code, with
// trailing blanks dropped.
std::string DecodeSetName(const std::string& codes);

}  // namespace sts
