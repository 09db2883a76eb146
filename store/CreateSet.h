// New sets: made whole under their name, or replacing the set there in one step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/BatchCommit.h"
#include "store/FileStatus.h"

namespace store {

// Stages making (or replacing) the set at path with exactly these bytes, whole or not at all,
// when the batch commits: the bytes are written now to a new file, which then takes the name. A
// set there already is locked first and keeps what a replaced set keeps; `replaced` tells whether
// there was one. `probablyNew` (nothing was at path a moment ago) spares the look; a file that
// has the name by the time the batch commits is then left alone and the set is not made.
// `refuse`, when given, sees the bytes of a file there already and answers why it is not to be
// replaced (empty when it may be): the runner refuses any file that is not a set.
using Refusal = std::function<std::string(const std::vector<unsigned char>& bytes)>;
FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes,
                     BatchCommit& batch, bool& replaced, int waitMs = kDefaultLockWaitMs,
                     bool probablyNew = false, const Refusal& refuse = {});

// What CreateSet would meet at path, writing nothing: a set there is opened and locked as for
// replacing it (in use, no regular file, several names are refused); `replaced` tells whether
// there is one.
FileStatus RehearseCreateSet(const std::string& path, bool& replaced,
                             int waitMs = kDefaultLockWaitMs);

}  // namespace store
