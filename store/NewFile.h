// Files made only where nothing has the name yet: a copied set beside its waves.
#pragma once

#include <string>
#include <vector>

#include "store/BatchCommit.h"
#include "store/FileStatus.h"

namespace store {

// Makes a file at path with exactly these bytes, whole or not at all, only where nothing has the
// name: a file or link there, even one that appeared a moment ago, is never replaced, and the
// answer says `exists`. On POSIX systems the file gets the permission bits `mode` as far as the
// umask allows.
FileStatus CreateNewFile(const std::string& path, const std::vector<unsigned char>& bytes,
                         BatchCommit& batch, unsigned mode = 0666);

}  // namespace store
