// Internal to the commit path's Windows side: what WindowsSystem.cpp and WindowsFiles.cpp share.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "store/System.h"
#include "sts/SystemPath.h"

namespace store::detail {

inline SystemError ErrorOf(DWORD code) {
    SystemError error;
    error.code = code;
    error.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    error.exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    error.busy = code == ERROR_SHARING_VIOLATION;
    error.denied = code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
    return error;
}

inline SystemError LastError() {
    return ErrorOf(GetLastError());
}

inline HANDLE Native(const File& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

inline File Wrap(HANDLE handle) {
    return File(reinterpret_cast<std::intptr_t>(handle));
}

// A path as the wide string the system's calls take.
inline std::wstring Wide(const std::string& path) {
    return sts::PathOf(path).native();
}

}  // namespace store::detail
