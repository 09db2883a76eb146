// Whether a file's bytes are a sample set at all, before any job writes into them.
#pragma once

#include <string>
#include <vector>

namespace sts {

// Empty when bytes are a sample set; otherwise why not, in a few lower-case words that stand in
// "is not a sample set (...)": "it is larger than 16 MiB" (sts::kLargestSetBytes), "it is a wave
// file" (a RIFF/WAVE header), "it has no \"CWDT\" tag" (the first tag as the format's search
// finds it) or "its keygroup records run past its end" (tag offset + 32 + KeygroupCount * 192 is
// beyond the last byte). A file with no keygroups (a count byte of 0, or a file of 42 bytes or
// fewer) has no records to find, so it needs no tag: it is a set, and the jobs' own no-keygroups
// answer is what it gets.
std::string NotASetReason(const std::vector<unsigned char>& bytes);

}  // namespace sts
