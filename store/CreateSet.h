// New sets: made whole under their name, or replacing the set there in one step.
#pragma once

#include <string>
#include <vector>

#include "store/DiskFlush.h"
#include "store/FileStatus.h"

namespace store {

// Makes (or replaces) the set at path with exactly these bytes, whole or not at all: the bytes
// are written to a file beside it, which is renamed into place. A set there already is locked
// first and keeps its mode and owner; `replaced` tells whether there was one.
// `probablyNew` (nothing was at path a moment ago) lets it try the short way first.
FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     DiskFlush& flush, bool& replaced, int waitMs = kDefaultLockWaitMs,
                     bool probablyNew = false);

// What CreateSet would meet at path, writing nothing: a set there is opened and locked as for
// replacing it (in use, no regular file, several names are refused); `replaced` tells whether
// there is one.
FileStatus RehearseCreateSet(const std::string& path, bool& replaced,
                             int waitMs = kDefaultLockWaitMs);

}  // namespace store
