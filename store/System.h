// Internal to the commit path: the seam to the system. Every system call the commit path makes is
// behind one of these primitives, implemented once in PosixSystem.cpp and once in
// WindowsSystem.cpp. They decide nothing: what is tried again, what is refused and what a
// failure says are written once, above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/FileStatus.h"

namespace store::detail {

// Whether each new file is flushed to the disk by itself as it is written, and each name given
// with its own write-through (Windows, where flushing a whole volume needs an administrator),
// rather than a batch flushing every file system it wrote to twice per chunk (POSIX systems,
// through BatchCommit).
extern const bool kFlushEachFile;

// What has a name.
enum class Kind { Unknown, Regular, Folder, Link, Pipe, Socket, Device, Other };

// Why a system call failed: the system's own code, and what it means to the commit path.
struct SystemError {
    unsigned long code = 0;      // errno, or GetLastError's value on Windows
    bool missing = false;        // nothing has the name, or its folder is missing
    bool exists = false;         // a file or link has the name already
    bool busy = false;           // another job has the file for now: worth waiting for
    bool link = false;           // the name is a link, which the call was not to follow
    bool unsupported = false;    // the file system makes no nameless files
    bool denied = false;         // not allowed: permissions, or a file system mounted read-only
    Kind there = Kind::Unknown;  // what has the name, when an open failed and a look told
};

// The system's words for an error ("No space left on device").
std::string Reason(const SystemError& error);

// What the system knows of a file.
struct FileInfo {
    Kind kind = Kind::Unknown;
    bool reparsePoint = false;      // Windows: a link, or a file another program stands in for
    unsigned long long device = 0;  // its file system (the volume's serial number on Windows)
    unsigned long long inode = 0;   // the file on it (its file index on Windows)
    long long size = 0;
    long long changedNs = 0;       // when its bytes last changed
    unsigned long long links = 0;  // how many names it has
    // What a file that replaces it keeps: permission bits, owner and group on POSIX systems, the
    // attributes on Windows.
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned long attributes = 0;
};

// An open file: a descriptor, or a handle on Windows. Closed when it goes.
class File {
public:
    static constexpr std::intptr_t kNone = -1;  // no descriptor; INVALID_HANDLE_VALUE on Windows

    File() = default;
    explicit File(std::intptr_t native) : m_native(native) {}
    ~File() { Reset(); }
    File(File&& other) noexcept : m_native(other.Release()) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::intptr_t get() const { return m_native; }
    bool valid() const { return m_native != kNone; }
    std::intptr_t Release() {
        const std::intptr_t native = m_native;
        m_native = kNone;
        return native;
    }
    void Reset(std::intptr_t native = kNone);

private:
    std::intptr_t m_native = kNone;
};

// Holds off the signals that can wait (interrupt, terminate, hang-up, quit, file-size limit,
// broken pipe) for its life; any that arrived are delivered when it ends. Windows has none to
// hold off.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    alignas(8) unsigned char m_previous[128];  // the signal mask before
};

// How many files this process may have open at once, after raising its own limit (POSIX systems'
// soft limit) as far as the system lets it and a batch could use.
std::size_t OpenFileLimit();

// Has a write past the process's file-size limit fail with the system's reason (EFBIG), as any
// other failed write does, rather than end the process without a word (SIGXFSZ). Nothing on
// Windows.
void WritesPastTheSizeLimitFail();

// --- Opening -------------------------------------------------------------------------------------

// Opens the set at path to read and write it, without waiting on a FIFO or a device. A link is
// not opened unless `followLinks` (error.link). On Windows the handle is the lock: it shares
// reading only, and a set that another job has open, or whose file beside it (BesideName) another
// job holds while it moves a new file over the set, answers error.busy.
File OpenToChange(const std::string& path, bool followLinks, SystemError& error);
// Opens the file at path to read it, sharing everything, without waiting on a FIFO or a device.
File OpenToRead(const std::string& path, SystemError& error);
// The name of the file a job writes beside the set `setName` before it takes the set's place:
// short whatever the set's name, so that every name a set can have works. On POSIX systems it is
// fresh and unguessable at every call (".stskit-" and ten letters or digits), so that no other
// user can have put a file there under it; on Windows it is derived from the set's name, so that a
// job opening the set can tell that another is moving a new file over it (OpenToChange).
std::string BesideName(const std::string& setName);
// Makes the file a job writes beside a set, to read and write it, only where nothing has the name
// (error.exists), never through a link, readable and writable by its owner alone until it is
// given the set's mode. On Windows a file a killed job left there is taken again; it shares
// reading and moving only: error.busy while another job has it.
File MakeBeside(const std::string& path, SystemError& error);
// Opens a folder to flush the file system it is on.
File OpenFolder(const std::string& folder, SystemError& error);
// Makes a file without a name in folder, with the permission bits `mode` as far as the umask
// allows; error.unsupported where the folder's file system (or the system) makes none.
File MakeNameless(const std::string& folder, unsigned mode, SystemError& error);
// Makes a file at path, to write it, only where nothing has the name (error.exists), never
// through a link; `mode` as for MakeNameless. On Windows it shares moving only.
File MakeNew(const std::string& path, unsigned mode, SystemError& error);

// --- Locks and looks -----------------------------------------------------------------------------

// Takes the exclusive lock on an open file without waiting: error.busy while another job holds
// it. On Windows the open handle is the lock already.
bool TryLock(File& file, SystemError& error);
// What the system knows of an open file.
bool Stat(File& file, FileInfo& info, SystemError& error);
// What the system knows of the file at path, links followed or not. Not following links, Windows
// tells only the kind and the attributes.
bool LookAt(const std::string& path, bool followLinks, FileInfo& info, SystemError& error);
// Whether the file is marked read-only: no write permission for anyone on POSIX systems, the
// read-only attribute on Windows.
bool MarkedReadOnly(const FileInfo& info);
// The file a link names, every link on the way followed, as a path.
bool ResolveLinks(const std::string& path, std::string& resolved, SystemError& error);
// The folder and the name of a path ("." for a path without a folder).
std::pair<std::string, std::string> SplitPath(const std::string& path);
// Every name in folder; false when it cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);
// Every entry in folder but `.` and `..`, with its kind as the listing tells it (a link is a
// link, never what it names); where the listing tells no kind the entry itself is asked, its
// links not followed. False, with the error, when the folder cannot be listed.
bool ListEntries(const std::string& folder, std::vector<store::FolderEntry>& entries,
                 SystemError& error);

// --- Reading and writing -------------------------------------------------------------------------

// Reads a whole file from its start; `sizeHint` is the length it had a moment ago, and a file
// that turns out longer is read on to its end.
bool ReadAll(File& file, long long sizeHint, std::vector<unsigned char>& bytes, SystemError& error);
// Reads on from where the last read ended: the count of bytes read, 0 at the end, -1 on a failure.
long long ReadSome(File& file, unsigned char* buffer, std::size_t size, SystemError& error);
// Reads up to size bytes at offset: the count read (short only at the end of the file), -1 on a
// failure.
long long ReadAt(File& file, unsigned char* buffer, std::size_t size, long long offset,
                 SystemError& error);
// Writes count bytes at offset, all of them or fails.
bool WriteAt(File& file, const unsigned char* bytes, std::size_t count, long long offset,
             SystemError& error);
// Cuts an open file to nothing.
bool Truncate(File& file, SystemError& error);
// Flushes an open file's bytes to the disk.
bool FlushFile(File& file, SystemError& error);
// Flushes the whole file system an open folder is on to the disk.
bool FlushFileSystem(File& folder, SystemError& error);

// What of `keep` a file could not be given.
enum class KeepStep { Kept, Owner, Mode, Attributes, ExtendedAttribute, Flags };
// Gives the open file at path (whose own state is `now`) what a replaced file keeps of `keep`:
// on POSIX systems its owner and group, its permission bits (set only where they differ), and,
// when `from` is the file it replaces, every extended attribute (its ACL among them) and the file
// flags a user may set; on Windows its attributes. `what` names the extended attribute that could
// not be given.
KeepStep Keep(File& file, const std::string& path, const FileInfo& now, const FileInfo& keep,
              File* from, SystemError& error, std::string& what);

// --- Names ---------------------------------------------------------------------------------------

// Removes the file at path when a killed job of this user left it there: a regular file with one
// name, of the user's own, that no job holds and that last changed before `beforeNs` (on the
// clock FileInfo::changedNs is read on). Anything else is left alone. Windows removes it unless
// some program has it open.
void RemoveIfAbandoned(const std::string& path, long long beforeNs);
// The time now, on the clock FileInfo::changedNs is read on.
long long NowNs();

// Removes the name path (a link itself, not what it names).
void Remove(const std::string& path);
// Removes the name path of the open file and closes it, in the order the system needs: POSIX
// systems remove the name first, so that no job waiting for the file's lock gets it while it
// still has the name; Windows closes first.
void CloseAndRemove(File& file, const std::string& path);
// Lets go of the set a file beside it is about to be moved over, where an open file cannot be
// replaced (Windows). POSIX systems keep it, and with it the lock, until the new file has the
// name.
void LetGoBeforeReplacing(File& set);
// Moves the file at from to the name to. A file that has the name is replaced when `replace`
// (POSIX systems always replace); error.busy when some program has it open (Windows).
bool RenameOver(const std::string& from, const std::string& to, bool replace, SystemError& error);
// Moves the file at from to the name to only where nothing has it (error.exists).
bool RenameNoReplace(const std::string& from, const std::string& to, SystemError& error);
// Gives the nameless file open as `file` the name path only where nothing has it (error.exists);
// error.missing where the system offers no way to link it in (no /proc).
bool LinkNameless(File& file, const std::string& path, SystemError& error);

}  // namespace store::detail
