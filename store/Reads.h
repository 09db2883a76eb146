// The reads that change nothing and lock nothing: a whole file for the reports and the template,
// its stamp, and whether two paths or a folder's name are taken by the same or any file.
#pragma once

#include <string>
#include <vector>

#include "store/FileStatus.h"

namespace store {

// Reads a whole regular file without locking it (for the reports and the template); refuses
// anything else without waiting on it. `stamp`, when given, is the stamp of what was read.
FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes,
                           FileStamp* stamp = nullptr);

// The stamp of the regular file at path (links followed); false when there is none.
bool StampOf(const std::string& path, FileStamp& stamp);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);
// The index of the first of `others` that names the same existing file as path, -1 when none
// does, or kNothingThere (at once, with one look) when no file is at path.
inline constexpr int kNothingThere = -2;
int SameFileAs(const std::string& path, const std::vector<std::string>& others);

// True when anything (a file, a folder, a link) is seen to have `name` in folder. A name that
// cannot be looked at counts as free: making a file there then fails with the system's reason,
// and never takes the name from a file (CreateNewFile, CopyFileInto).
bool NameTakenIn(const std::string& folder, const std::string& name);

}  // namespace store
