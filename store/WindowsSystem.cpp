// The commit path's system calls on Windows that open and look: CreateFileW with share modes for
// the lock, GetFileType, GetFileAttributesW, GetFileInformationByHandle and
// GetFinalPathNameByHandleW. The reads, writes and names are in WindowsFiles.cpp.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "store/CommitPlan.h"
#include "store/WindowsSystem.h"

namespace store::detail {

const bool kFlushEachFile = true;

namespace {

// A job's handle on a set shares reading only: no other job can open the set to write it until
// the handle closes, while a report may still read it. The file a job writes beside a set also
// shares deleting, so that it can be moved over the set while it is open, and so does a new file
// before it has its name. A report's handle shares everything.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareLocked = FILE_SHARE_READ;
constexpr DWORD kShareLockedTemporary = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr DWORD kShareNew = FILE_SHARE_DELETE;

// A path as the system's calls give it back.
std::string Narrow(const std::wstring& path) {
    return sts::TextOf(std::filesystem::path(path));
}

FileInfo InfoFrom(const BY_HANDLE_FILE_INFORMATION& from) {
    FileInfo info;
    info.kind =
        (from.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::Regular;
    info.reparsePoint = (from.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.device = from.dwVolumeSerialNumber;
    info.inode = (static_cast<unsigned long long>(from.nFileIndexHigh) << 32) | from.nFileIndexLow;
    info.size = static_cast<long long>((static_cast<unsigned long long>(from.nFileSizeHigh) << 32) |
                                       from.nFileSizeLow);
    info.changedNs = static_cast<long long>(
        ((static_cast<unsigned long long>(from.ftLastWriteTime.dwHighDateTime) << 32) |
         from.ftLastWriteTime.dwLowDateTime) *
        100);
    info.links = from.nNumberOfLinks;
    info.attributes = from.dwFileAttributes;
    return info;
}

// What the file a path names is (links followed, or the link itself), by a handle that reads
// only its attributes and so is never refused for sharing.
bool IdentityOf(const std::string& path, DWORD flags, FileInfo& info, SystemError& error) {
    File handle = Wrap(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
    BY_HANDLE_FILE_INFORMATION from{};
    if (!handle.valid() || !GetFileInformationByHandle(Native(handle), &from)) {
        error = LastError();
        return false;
    }
    info = InfoFrom(from);
    return true;
}

// Opens a file that must be a regular one, without waiting on a pipe or a device: a folder is
// refused before the open (and, unless `followLinks`, a link); what is no file on a disk is told
// by Stat once it is open.
File OpenRegular(const std::string& path, DWORD access, DWORD share, bool followLinks,
                 SystemError& error) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD missing = GetLastError();
        // A device such as NUL or a pipe has no attributes; it is refused once open.
        if (missing != ERROR_INVALID_FUNCTION && missing != ERROR_INVALID_PARAMETER &&
            missing != ERROR_PIPE_BUSY && missing != ERROR_SHARING_VIOLATION) {
            error = ErrorOf(missing);
            return {};
        }
    } else if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        error = {};
        error.link = true;
        return {};
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = {};
        error.there = Kind::Folder;
        return {};
    }
    File file = Wrap(CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

// True while another job holds the file it writes beside a set, `beside`, that is, while it is
// moving a new file over the set.
bool BeingReplaced(const std::string& beside) {
    File probe = Wrap(CreateFileW(Wide(beside).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return !probe.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

// The reason for a system error, worded as the POSIX side words the same failure.
std::string Reason(const SystemError& error) {
    switch (error.code) {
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
    // The system's words in UTF-8, as every other text of the suite.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error.code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length > 0 ? Narrow(std::wstring(text, length))
                                    : "system error " + std::to_string(error.code);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

void File::Reset(std::intptr_t native) {
    if (m_native != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(m_native));
    }
    m_native = native;
}

std::size_t OpenFileLimit() {
    return 8192;  // handles: far more than a chunk holds
}

void WritesPastTheSizeLimitFail() {}

SignalHold::SignalHold() {}
SignalHold::~SignalHold() {}

// --- Opening -------------------------------------------------------------------------------------

std::string BesideName(const std::string& setName) {
    // Short whatever the set's name: a hash of it (FNV-1a), in ten letters or digits.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long hash = 14695981039346656037ULL;
    for (const char c : setName) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    std::string name = kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
        name += kLetters[hash % (sizeof kLetters - 1)];
        hash /= sizeof kLetters - 1;
    }
    return name;
}

File OpenToChange(const std::string& path, bool followLinks, SystemError& error) {
    File file = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, kShareLocked, followLinks, error);
    // A set another job is replacing is let go at once and waited for like a held one.
    const auto [folder, name] = SplitPath(path);
    if (file.valid() && BeingReplaced(folder + "/" + BesideName(name))) {
        error = ErrorOf(ERROR_SHARING_VIOLATION);
        return {};
    }
    return file;
}

File OpenToRead(const std::string& path, SystemError& error) {
    return OpenRegular(path, GENERIC_READ, kShareAll, true, error);
}

File MakeBeside(const std::string& path, SystemError& error) {
    const std::wstring wide = Wide(path);
    // The name is the set's own (BesideName): a link a killed job or anyone left there goes, and
    // a file a killed job left is taken again and emptied.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        DeleteFileW(wide.c_str());
    }
    File file = Wrap(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareLockedTemporary,
                                 nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        error = LastError();
        return file;
    }
    if (!SetEndOfFile(Native(file))) {
        error = LastError();
        return {};
    }
    return file;
}

File OpenFolder(const std::string& folder, SystemError& error) {
    File file = Wrap(CreateFileW(Wide(folder).c_str(), GENERIC_READ, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

File MakeNameless(const std::string&, unsigned, SystemError& error) {
    error = ErrorOf(ERROR_NOT_SUPPORTED);
    error.unsupported = true;
    return {};
}

// Windows gives a new file no permission bits: it takes its folder's permissions.
File MakeNew(const std::string& path, unsigned, SystemError& error) {
    File file = Wrap(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareNew, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        error = LastError();
    }
    return file;
}

// --- Locks and looks -----------------------------------------------------------------------------

bool TryLock(File&, SystemError&) {
    return true;
}

bool Stat(File& file, FileInfo& info, SystemError& error) {
    info = {};
    const DWORD type = GetFileType(Native(file));
    if (type != FILE_TYPE_DISK) {
        info.kind = type == FILE_TYPE_PIPE   ? Kind::Pipe
                    : type == FILE_TYPE_CHAR ? Kind::Device
                                             : Kind::Other;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION from{};
    if (!GetFileInformationByHandle(Native(file), &from)) {
        error = LastError();
        return false;
    }
    info = InfoFrom(from);
    return true;
}

bool LookAt(const std::string& path, bool followLinks, FileInfo& info, SystemError& error) {
    if (followLinks) {
        return IdentityOf(path, 0, info, error);
    }
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastError();
        return false;
    }
    info = {};
    info.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::Link
                : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Kind::Folder
                                                                 : Kind::Regular;
    info.reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.attributes = attributes;
    return true;
}

bool MarkedReadOnly(const FileInfo& info) {
    return (info.attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool ResolveLinks(const std::string& path, std::string& resolved, SystemError& error) {
    File handle = Wrap(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        error = LastError();
        return false;
    }
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(Native(handle), name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            error = LastError();
            return false;
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(length);
    }
    // "\\?\C:\..." is the same file as "C:\...", which is what the reports show.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        name = L"\\\\" + name.substr(8);
    } else if (name.rfind(L"\\\\?\\", 0) == 0) {
        name = name.substr(4);
    }
    resolved = Narrow(name);
    return true;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::filesystem::path whole = sts::PathOf(path);
    std::string folder = sts::TextOf(whole.parent_path());
    if (folder.empty()) {
        folder = ".";
    }
    return {folder, sts::TextOf(whole.filename())};
}

bool ListEntries(const std::string& folder, std::vector<store::FolderEntry>& entries,
                 SystemError& error) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        error = LastError();
        return false;
    }
    using EntryKind = store::FolderEntry::Kind;
    do {
        const std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") {
            continue;
        }
        const DWORD attributes = found.dwFileAttributes;
        const EntryKind kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::Link
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? EntryKind::Folder
                               : (attributes & FILE_ATTRIBUTE_DEVICE) != 0      ? EntryKind::Other
                                                                           : EntryKind::Regular;
        entries.push_back({Narrow(found.cFileName), kind});
    } while (FindNextFileW(search, &found));
    const DWORD last = GetLastError();
    FindClose(search);
    if (last != ERROR_NO_MORE_FILES) {
        SetLastError(last);
        error = LastError();
        return false;
    }
    return true;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    do {
        names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return complete;
}

}  // namespace store::detail
