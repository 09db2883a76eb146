// Copies of a file into a folder under a name that no file has.
#pragma once

#include <functional>
#include <string>

#include "store/FileStatus.h"

namespace store {

// Copies the regular file at source, which must still be the one `expected` stamps, into folder
// under the first name pickName offers (it is given a test of whether a name is taken there); a
// name taken by any file is never replaced, and one taken meanwhile makes it ask again. The copy
// appears under its name whole or not at all, with the source's permission bits as far as the
// umask allows (as cp makes it); `name` is the name it got.
FileStatus CopyFileInto(
    const std::string& source, const FileStamp& expected, const std::string& folder,
    const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
    std::string& name);

}  // namespace store
