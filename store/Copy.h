// Copies of a file into a folder under a name that no file has.
#pragma once

#include <functional>
#include <string>

#include "store/BatchCommit.h"
#include "store/FileStatus.h"

namespace store {

// Copies the regular file at source, which must still be the one `expected` stamps, into folder
// under the first name pickName offers (it is given a test of whether a name is taken there); a
// name taken by any file (or staged for one in the batch) is never replaced. The copy is written
// now and takes its name when the batch commits, whole or not at all, and only where nothing has
// the name then; it has the source's permission bits as far as the umask allows (as cp makes it).
// `name` is the name it gets.
FileStatus CopyFileInto(
    const std::string& source, const FileStamp& expected, const std::string& folder,
    const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
    std::string& name, BatchCommit& batch);

}  // namespace store
