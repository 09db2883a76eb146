// Internal to the commit path's POSIX side: what PosixSystem.cpp and PosixFiles.cpp share.
#pragma once

#include <cerrno>

#include "store/System.h"

namespace store::detail {

// The error errno tells of the call that just failed.
inline SystemError LastError() {
    SystemError error;
    error.code = static_cast<unsigned long>(errno);
    error.missing = errno == ENOENT;
    error.exists = errno == EEXIST;
    error.denied = errno == EACCES || errno == EPERM || errno == EROFS;
    return error;
}

inline int Fd(const File& file) {
    return static_cast<int>(file.get());
}

}  // namespace store::detail
