// The commit path on Windows: the set's handle, opened to share reading only, is the lock;
// positioned reads and writes on it; and a file beside the set moved over it with MoveFileExW
// where one write cannot carry the change. The same promises as SafeFile.cpp keeps on POSIX
// systems; Windows has no signals to hold off during a step.
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "store/Copy.h"
#include "store/CreateSet.h"
#include "store/NewFile.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"

#include "store/CommitPlan.h"
#include "sts/Stream.h"
#include "sts/SystemPath.h"

namespace store {
namespace {

using detail::CommitPlan;
using detail::kLockPollMs;
using detail::kTemporarySuffix;

// How long a commit tries to move its new file over a set that some program has open.
constexpr int kMoveWaitMs = 2000;

// A job's handle on a set shares reading only: no other job can open the set to write it until
// the handle closes, while a report may still read it. The file a job writes beside a set also
// shares deleting, so that it can be moved over the set while it is open. A report's handle
// shares everything.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareLocked = FILE_SHARE_READ;
constexpr DWORD kShareLockedTemporary = FILE_SHARE_READ | FILE_SHARE_DELETE;

// The reason for a system error, worded as the POSIX side words the same failure.
std::string SystemReason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::strerror(EEXIST);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "it is in use by another program";
        case ERROR_FILENAME_EXCED_RANGE:
            return std::strerror(ENAMETOOLONG);
        default:
            break;
    }
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason =
        length > 0 ? std::string(text, length) : "system error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

std::string LastReason() {
    return SystemReason(GetLastError());
}

// A path as the wide string the system's calls take, and back.
std::wstring Wide(const std::string& path) {
    return sts::PathOf(path).native();
}

std::string Narrow(const std::wstring& path) {
    return sts::TextOf(std::filesystem::path(path));
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : m_handle(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
        m_handle = handle;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// What the system knows of an open file: its identity, attributes and number of names.
using FileInfo = BY_HANDLE_FILE_INFORMATION;

std::string KindReason(DWORD fileType) {
    if (fileType == FILE_TYPE_PIPE) {
        return "it is a named pipe, not a regular file";
    }
    if (fileType == FILE_TYPE_CHAR) {
        return "it is a device, not a regular file";
    }
    return "it is not a regular file";
}

// The file a path names, links followed: the path itself when it is no link. Empty, with the
// reason, for a link to nothing.
std::string FollowLinks(const std::string& path, std::string& reason) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    Handle handle(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        reason = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                     ? "it is a link to a file that does not exist"
                     : SystemReason(error);
        return {};
    }
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle.get(), resolved.data(),
                                                       static_cast<DWORD>(resolved.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            reason = LastReason();
            return {};
        }
        if (length < resolved.size()) {
            resolved.resize(length);
            break;
        }
        resolved.resize(length);
    }
    // "\\?\C:\..." is the same file as "C:\...", which is what the reports show.
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        resolved = L"\\\\" + resolved.substr(8);
    } else if (resolved.rfind(L"\\\\?\\", 0) == 0) {
        resolved = resolved.substr(4);
    }
    return Narrow(resolved);
}

bool WriteAll(HANDLE file, const unsigned char* bytes, std::size_t count, long long offset) {
    while (count > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, &at)) {
            return false;
        }
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += written;
        count -= written;
        offset += written;
    }
    return true;
}

bool ReadAll(HANDLE file, std::vector<unsigned char>& bytes) {
    bytes.clear();
    unsigned char block[64 * 1024];
    long long offset = 0;
    for (;;) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(file, block, sizeof block, &got, &at)) {
            return GetLastError() == ERROR_HANDLE_EOF;
        }
        if (got == 0) {
            return true;
        }
        bytes.insert(bytes.end(), block, block + got);
        offset += got;
    }
}

// Opens a regular file without ever waiting on a pipe or a device: a folder is refused before
// the open, and anything but a file on a disk after it. `error` is the system's error of a
// failed open (ERROR_SHARING_VIOLATION while another job holds the file).
Handle OpenRegular(const std::string& path, DWORD access, DWORD share, FileInfo& info,
                   std::string& reason, DWORD& error) {
    error = ERROR_SUCCESS;
    if (path.find('\0') != std::string::npos) {
        reason = "the path holds a NUL byte";
        return {};
    }
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD missing = GetLastError();
        // A device such as NUL or a pipe has no attributes; it is refused below once open.
        if (missing != ERROR_INVALID_FUNCTION && missing != ERROR_INVALID_PARAMETER &&
            missing != ERROR_PIPE_BUSY && missing != ERROR_SHARING_VIOLATION) {
            reason = SystemReason(missing);
            return {};
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "it is a folder, not a file";
        return {};
    }
    Handle handle(CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        error = GetLastError();
        reason = SystemReason(error);
        return {};
    }
    const DWORD type = GetFileType(handle.get());
    if (type != FILE_TYPE_DISK) {
        reason = KindReason(type);
        return {};
    }
    if (!GetFileInformationByHandle(handle.get(), &info)) {
        reason = LastReason();
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "it is a folder, not a file";
        return {};
    }
    return handle;
}

// Runs open until it stops failing for want of sharing, waiting up to waitMs while another job
// holds the file. An invalid handle, with the status (status.inUse when the wait ran out), when
// it failed.
template <typename OpenFunction>
Handle OpenLocked(int waitMs, FileStatus& status, OpenFunction open) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        std::string reason;
        DWORD error = ERROR_SUCCESS;
        Handle handle = open(reason, error);
        if (handle.valid()) {
            return handle;
        }
        if (error != ERROR_SHARING_VIOLATION) {
            status = FileStatus::Failed(reason);
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            status = FileStatus::Failed("it is in use by another program");
            status.inUse = true;
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }
}

// Opens (or makes) the file a job writes beside a set, shared for reading and moving only and
// never through a link: one left there is removed first.
Handle OpenTemporary(const std::string& temporary, std::string& reason, DWORD& error) {
    error = ERROR_SUCCESS;
    const std::wstring wide = Wide(temporary);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        DeleteFileW(wide.c_str());
    }
    Handle handle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareLockedTemporary,
                              nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) {
        error = GetLastError();
        reason = SystemReason(error);
        return {};
    }
    FileInfo info{};
    if (GetFileType(handle.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        reason = "the file beside it, " + temporary + ", is not a regular file";
        return {};
    }
    return handle;
}

// The attributes a replaced set keeps; the rest (its folder's permissions, which a new file
// inherits) are the system's.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Writes bytes to the temporary file beside target (opened here unless `file` is already),
// flushes it to the disk, keeps the attributes of `keep`, and moves it over target. A file open
// under a name cannot be replaced on Windows, so the job's handle on the old set, `set`, is
// closed just before the move, while the new file stays held; a program that still has the set
// open after kMoveWaitMs makes the move fail, and the set keeps its former bytes. After the move
// `set` is the new file, still shared for reading only, so the set stays locked until the job
// lets go. On any failure the temporary file is removed and target is untouched.
FileStatus ReplaceWhole(const std::string& target, const std::vector<unsigned char>& bytes,
                        const FileInfo* keep, Handle file, Handle& set) {
    const std::string temporary = TemporaryPathFor(target);
    const std::wstring wideTemporary = Wide(temporary);
    if (!file.valid()) {
        FileStatus status;
        file = OpenLocked(0, status, [&](std::string& reason, DWORD& error) {
            return OpenTemporary(temporary, reason, error);
        });
        if (!file.valid()) {
            return status;
        }
    }
    const auto fail = [&](std::string why) {
        file.Reset();
        DeleteFileW(wideTemporary.c_str());
        FileStatus status = FileStatus::Failed(std::move(why));
        status.writeFailed = true;
        return status;
    };
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) {
        return fail(LastReason());
    }
    if (!WriteAll(file.get(), bytes.data(), bytes.size(), 0) || !FlushFileBuffers(file.get())) {
        return fail(LastReason());
    }
    if (keep != nullptr && (keep->dwFileAttributes & kKeptAttributes) != 0 &&
        !SetFileAttributesW(wideTemporary.c_str(), keep->dwFileAttributes & kKeptAttributes)) {
        return fail("its attributes could not be kept (" + LastReason() + ")");
    }
    set.Reset();
    // A job that opens the old set now sees this file held and lets go at once (WorkingCopy::Open),
    // so the move is tried again for a while; a report reading the set may hold it longer.
    const DWORD replace = keep != nullptr ? MOVEFILE_REPLACE_EXISTING : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMoveWaitMs);
    while (!MoveFileExW(wideTemporary.c_str(), Wide(target).c_str(),
                        replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        const bool open = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!open || keep == nullptr || std::chrono::steady_clock::now() >= deadline) {
            return fail(open && keep != nullptr ? "it is in use by another program"
                                                : SystemReason(error));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    set = std::move(file);
    return {};
}

// True while another job holds the file it writes beside target, that is, while it is moving a
// new file over the set.
bool BeingReplaced(const std::string& target) {
    Handle probe(CreateFileW(Wide(TemporaryPathFor(target)).c_str(), GENERIC_READ | GENERIC_WRITE,
                             kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                             nullptr));
    return !probe.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

// --- FileStatus and DiskFlush --------------------------------------------------------------------

// Every file is flushed with FlushFileBuffers as it is committed (flushing a whole volume needs
// an administrator on Windows), so a batch has nothing left to flush at its end.
struct DiskFlush::State {};

DiskFlush::DiskFlush() : m_state(std::make_unique<State>()) {}
DiskFlush::~DiskFlush() = default;

void DiskFlush::Note(const std::string&) {}

void DiskFlush::Note(unsigned long long, const std::string&) {}

// Windows keeps no listing per batch: every job asks the system itself.
bool DiskFlush::MayHoldLeftover(const std::string&) {
    return true;
}

bool DiskFlush::MayExist(const std::string&) {
    return true;
}

FileStatus DiskFlush::Flush() {
    return {};
}

// --- WorkingCopy ---------------------------------------------------------------------------------

struct WorkingCopy::State {
    std::string target;
    Handle file;
    FileInfo info{};
    std::vector<unsigned char> original;
    std::unique_ptr<sts::MemoryStream> stream;
};

WorkingCopy::WorkingCopy() = default;
WorkingCopy::~WorkingCopy() = default;
WorkingCopy::WorkingCopy(WorkingCopy&&) noexcept = default;
WorkingCopy& WorkingCopy::operator=(WorkingCopy&&) noexcept = default;

WorkingCopy WorkingCopy::Open(const std::string& path, FileStatus& status, int waitMs, DiskFlush*,
                              bool rehearsal) {
    status = {};
    WorkingCopy copy;
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) {
        status = FileStatus::Failed(reason);
        return copy;
    }
    auto state = std::make_unique<State>();
    state->target = target;
    // Opening is locking, so no other job can change the set between the two. A set another job
    // is replacing is let go at once and waited for like a held one.
    state->file = OpenLocked(waitMs, status, [&](std::string& why, DWORD& error) {
        Handle file = OpenRegular(target, GENERIC_READ | GENERIC_WRITE, kShareLocked, state->info,
                                  why, error);
        if (file.valid() && BeingReplaced(target)) {
            error = ERROR_SHARING_VIOLATION;
            return Handle();
        }
        return file;
    });
    if (!state->file.valid()) {
        return copy;
    }
    // What a killed job left beside the set goes; the lock says no job is writing it now.
    if (!rehearsal) {
        DeleteFileW(Wide(TemporaryPathFor(target)).c_str());
    }
    if (!ReadAll(state->file.get(), state->original)) {
        status = FileStatus::Failed(LastReason());
        return copy;
    }
    copy.m_state = std::move(state);
    return copy;
}

bool WorkingCopy::IsOpen() const {
    return m_state != nullptr;
}

const std::string& WorkingCopy::Target() const {
    return m_state->target;
}

const std::vector<unsigned char>& WorkingCopy::Original() const {
    return m_state->original;
}

unsigned long long WorkingCopy::Links() const {
    return m_state->info.nNumberOfLinks;
}

std::FILE* WorkingCopy::Stream() {
    if (!m_state->stream) {
        m_state->stream = std::make_unique<sts::MemoryStream>(m_state->original);
    }
    return m_state->stream->get();
}

bool WorkingCopy::Bytes(std::vector<unsigned char>& bytes) {
    if (!m_state->stream) {
        bytes = m_state->original;
        return true;
    }
    return m_state->stream->Take(bytes);
}

FileStatus WorkingCopy::Commit(DiskFlush&) {
    if (!m_state->stream) {
        return {};
    }
    std::vector<unsigned char> bytes;
    if (!m_state->stream->Take(bytes)) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    const std::vector<unsigned char>& original = m_state->original;
    const CommitPlan plan = detail::PlanCommit(original, bytes);
    if (plan.kind == CommitPlan::Nothing) {
        return {};
    }
    if (plan.kind == CommitPlan::InPlace) {
        HANDLE file = m_state->file.get();
        const long long offset = static_cast<long long>(plan.first);
        if (!WriteAll(file, bytes.data() + plan.first, plan.count, offset)) {
            const DWORD error = GetLastError();
            // A write cut short is put back, so that the set is not left half changed.
            if (!WriteAll(file, original.data() + plan.first, plan.count, offset)) {
                return FileStatus::Failed(SystemReason(error), false);
            }
            return FileStatus::Failed(SystemReason(error));
        }
        if (!FlushFileBuffers(file)) {
            return FileStatus::Failed(LastReason(), false);
        }
        m_state->original = std::move(bytes);
        m_state->stream.reset();
        return {};
    }
    if (m_state->info.nNumberOfLinks > 1) {
        return FileStatus::Failed(detail::HardLinksReason(m_state->info.nNumberOfLinks));
    }
    FileStatus status =
        ReplaceWhole(m_state->target, bytes, &m_state->info, Handle(), m_state->file);
    if (status.ok) {
        m_state->original = std::move(bytes);
        m_state->stream.reset();
    }
    return status;
}

// --- New sets and plain reads --------------------------------------------------------------------

FileStatus CreateSet(const std::string& path, const std::vector<unsigned char>& bytes, DiskFlush&,
                     bool& replaced, int waitMs, bool) {
    replaced = false;
    if (path.find('\0') != std::string::npos) {
        return FileStatus::Failed("the path holds a NUL byte");
    }
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) {
        return FileStatus::Failed(reason);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int left = detail::MillisecondsLeft(deadline);
        if (GetFileAttributesW(Wide(target).c_str()) != INVALID_FILE_ATTRIBUTES) {
            // A set there already: it is replaced through its working copy, locked like any.
            FileStatus status;
            WorkingCopy copy = WorkingCopy::Open(target, status, left);
            if (!copy.IsOpen()) {
                return status;
            }
            if (copy.m_state->info.nNumberOfLinks > 1) {
                return FileStatus::Failed(
                    detail::HardLinksReason(copy.m_state->info.nNumberOfLinks));
            }
            status = ReplaceWhole(target, bytes, &copy.m_state->info, Handle(), copy.m_state->file);
            replaced = status.ok;
            return status;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return FileStatus::Failed(SystemReason(error));
        }
        // No set yet: the file beside it is the lock, so that two jobs making it take turns.
        const std::string temporary = TemporaryPathFor(target);
        FileStatus status;
        Handle lock = OpenLocked(left, status, [&](std::string& why, DWORD& openError) {
            return OpenTemporary(temporary, why, openError);
        });
        if (!lock.valid()) {
            return status;
        }
        if (GetFileAttributesW(Wide(target).c_str()) != INVALID_FILE_ATTRIBUTES) {
            continue;  // the job before made the set meanwhile
        }
        Handle held;
        return ReplaceWhole(target, bytes, nullptr, std::move(lock), held);
    }
}

}  // namespace store
