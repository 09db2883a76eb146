// Internal to the commit path: the words of its failures, the same on every system.
#pragma once

#include <string>

#include "store/FileStatus.h"
#include "store/System.h"

namespace store::detail {

inline constexpr char kNulByteReason[] = "the path holds a NUL byte";
inline constexpr char kInUseReason[] = "it is in use by another program";
inline constexpr char kLinkToNothingReason[] = "it is a link to a file that does not exist";
inline constexpr char kNotRegularReason[] = "it is not a regular file";
inline constexpr char kReadOnlyReason[] = "it is read-only";

// True when path holds a NUL byte, which no system call would see.
bool HoldsNul(const std::string& path);

// Why something of this kind is refused where a regular file is wanted.
std::string KindReason(Kind kind);
// Why an open failed: the kind of what has the name when it is no regular file, otherwise the
// system's reason.
std::string OpenReason(const SystemError& error);
// Why a set with `links` names is not replaced by a new file.
std::string HardLinksReason(unsigned long long links);
// Why a commit stops at the file beside a set that is no regular file.
std::string BesideReason(const std::string& temporary);
// Why a replaced set would lose what it keeps; `what` names the extended attribute.
std::string KeepReason(KeepStep step, const SystemError& error, const std::string& what = {});
// Why no file could be made in folder: the folder named when it is the folder that refuses.
std::string FolderReason(const std::string& folder, const SystemError& error);
// Why a file is not read as a set: its size.
std::string TooLargeReason(long long size);

// The failure of a step that found the set held by another job.
FileStatus InUse();

}  // namespace store::detail
