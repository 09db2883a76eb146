// The commit path's system calls on Windows that read, write and name files: positioned ReadFile
// and WriteFile, SetEndOfFile, FlushFileBuffers, SetFileAttributesW, DeleteFileW and MoveFileExW.
#include "store/WindowsSystem.h"

namespace store::detail {

namespace {

// The attributes a replaced set keeps; the rest (its folder's permissions, which a new file
// inherits) are the system's.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

OVERLAPPED At(long long offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

// --- Reading and writing -------------------------------------------------------------------------

bool ReadAll(File& file, long long, std::vector<unsigned char>& bytes, SystemError& error) {
    bytes.clear();
    unsigned char block[64 * 1024];
    for (long long offset = 0;;) {
        OVERLAPPED at = At(offset);
        DWORD got = 0;
        if (!ReadFile(Native(file), block, sizeof block, &got, &at)) {
            error = LastError();
            return error.code == ERROR_HANDLE_EOF;
        }
        if (got == 0) {
            return true;
        }
        bytes.insert(bytes.end(), block, block + got);
        offset += got;
    }
}

long long ReadSome(File& file, unsigned char* buffer, std::size_t size, SystemError& error) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(Native(file), buffer, chunk, &got, nullptr)) {
        error = LastError();
        return error.code == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return got;
}

long long ReadAt(File& file, unsigned char* buffer, std::size_t size, long long offset,
                 SystemError& error) {
    std::size_t have = 0;
    while (have < size) {
        const std::size_t left = size - have;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        OVERLAPPED at = At(offset + static_cast<long long>(have));
        DWORD got = 0;
        if (!ReadFile(Native(file), buffer + have, chunk, &got, &at)) {
            error = LastError();
            if (error.code == ERROR_HANDLE_EOF) {
                break;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        have += got;
    }
    return static_cast<long long>(have);
}

bool WriteAt(File& file, const unsigned char* bytes, std::size_t count, long long offset,
             SystemError& error) {
    while (count > 0) {
        OVERLAPPED at = At(offset);
        const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(Native(file), bytes, chunk, &written, &at)) {
            error = LastError();
            return false;
        }
        if (written == 0) {
            error = ErrorOf(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += written;
        count -= written;
        offset += written;
    }
    return true;
}

bool Truncate(File& file, SystemError& error) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(Native(file), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(Native(file))) {
        error = LastError();
        return false;
    }
    return true;
}

bool FlushFile(File& file, SystemError& error) {
    if (!FlushFileBuffers(Native(file))) {
        error = LastError();
        return false;
    }
    return true;
}

// Not reached: a volume is flushed only by an administrator, so every commit flushes its own
// file instead (kFlushEachFile).
bool FlushFileSystem(File& folder, SystemError& error) {
    return FlushFile(folder, error);
}

KeepStep Keep(File&, const std::string& path, const FileInfo&, const FileInfo& keep, File*,
              SystemError& error, std::string&) {
    const DWORD kept = static_cast<DWORD>(keep.attributes) & kKeptAttributes;
    if (kept != 0 && !SetFileAttributesW(Wide(path).c_str(), kept)) {
        error = LastError();
        return KeepStep::Attributes;
    }
    return KeepStep::Kept;
}

// --- Names ---------------------------------------------------------------------------------------

void Remove(const std::string& path) {
    DeleteFileW(Wide(path).c_str());
}

void RemoveIfAbandoned(const std::string& path, long long) {
    // A file some job is writing is open without sharing deletion, and stays.
    DeleteFileW(Wide(path).c_str());
}

long long NowNs() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<long long>(
        ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) * 100);
}

void CloseAndRemove(File& file, const std::string& path) {
    file.Reset();
    DeleteFileW(Wide(path).c_str());
}

// A file open under a name cannot be replaced on Windows.
void LetGoBeforeReplacing(File& set) {
    set.Reset();
}

bool RenameOver(const std::string& from, const std::string& to, bool replace, SystemError& error) {
    const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags)) {
        error = LastError();
        // The set is open in some program (a report reading it, or a job in the moment it
        // opens the set and finds this file held).
        error.busy = error.code == ERROR_ACCESS_DENIED || error.code == ERROR_SHARING_VIOLATION;
        return false;
    }
    return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to, SystemError& error) {
    // A move without MOVEFILE_REPLACE_EXISTING never takes the name from another file.
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
        return false;
    }
    return true;
}

// Not reached: Windows makes no nameless files (MakeNameless).
bool LinkNameless(File&, const std::string&, SystemError& error) {
    error = ErrorOf(ERROR_NOT_SUPPORTED);
    return false;
}

}  // namespace store::detail
