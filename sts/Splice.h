// Internal to the library: the generic length-changing patches of an open file (inserting,
// removing and replacing a run of bytes), each all or nothing.
#pragma once

#include <cstdio>
#include <string_view>

namespace sts::detail {

// Replaces the `count` bytes at position with text, moving the rest of the file through a saved
// copy of it. True when done: the file then holds its former bytes with the run replaced, and the
// stream stands at its end. False, with the file holding exactly its former bytes and length, when
// the run lies outside the file or anything fails.
bool SpliceBytes(std::FILE* file, long position, long count, std::string_view text);

// Shortens the file behind an open stream to length; false when that fails.
bool TruncateStream(std::FILE* file, long length);

}  // namespace sts::detail
