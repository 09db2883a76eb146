// The reads that change nothing and lock nothing: a whole file for the reports and the template,
// the start of a file, its stamp, whether two files hold the same bytes, and whether two paths or
// a folder's name are taken by the same or any file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/FileStatus.h"

namespace store {

// Reads a whole regular file without locking it (for the reports and the template); refuses
// anything else without waiting on it, and a file longer than sts::kLargestSetBytes by its size,
// without reading it ("it is N bytes, far more than any sample set"). `stamp`, when given, is the
// stamp of what was read.
FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes,
                           FileStamp* stamp = nullptr);

// The first bytes of a file, as ReadFileStart found them.
struct FileStart {
    enum End {
        Read,        // `bytes` holds the file's first `count` bytes
        Missing,     // nothing has the name (or a link names nothing)
        NotRegular,  // a folder, FIFO, device or socket: refused unopened or unread
        TooShort,    // a regular file whose size is under `count`: not read
        Failed,      // it could not be opened or read
    };
    End end = Failed;
    std::string reason;                // for every end but Read: why, in the system's words
    std::vector<unsigned char> bytes;  // for Read
    FileStamp stamp;                   // the file met, for Read and TooShort
};

// Reads the first `count` bytes of the file at path (links followed) without locking it and
// without ever waiting on it: it is opened so that a FIFO or device cannot hold the open, and read
// only once the open file is seen to be a regular file of at least `count` bytes by its size. A
// file that tells a size of 0 (those under /proc, some of which block a reader) is not read.
FileStart ReadFileStart(const std::string& path, std::size_t count);

// Reads the start of the file at path a piece at a time, as far as `more` asks and no further,
// opened as ReadFileStart opens a file (links followed, never waited on, only a regular file, and
// not read at all when it tells a size of 0: TooShort). `more` is given the bytes read so far and
// answers how many more it needs, 0 when it has enough. The read also ends where the file does
// (`bytes` is then shorter than asked) and at `limit` bytes in all. Read, with the bytes and the
// stamp of the file met, or the ends of ReadFileStart.
using MoreBytes = std::function<std::size_t(const std::vector<unsigned char>& sofar)>;
FileStart ReadFileHead(const std::string& path, std::size_t limit, const MoreBytes& more);

// True when a and b (links followed) are regular files holding the same bytes, compared a block
// at a time, so that memory stays flat whatever their size; false when they differ, and when
// either is no regular file or cannot be read to its end. Neither is waited on, and files whose
// sizes differ are not read.
bool SameBytes(const std::string& a, const std::string& b);

// A regular file's size and a hash of its bytes: files whose digests differ hold different bytes;
// files whose digests agree may still differ (SameBytes tells).
struct FileDigest {
    long long size = 0;
    unsigned long long hash = 0;
    bool operator==(const FileDigest&) const = default;
};
// The digest of the regular file at path (links followed), read as SameBytes reads it; nothing
// when it is no regular file or cannot be read to its end.
std::optional<FileDigest> DigestOf(const std::string& path);

// The stamp of the regular file at path (links followed); false when there is none.
bool StampOf(const std::string& path, FileStamp& stamp);

// What has the name path: a link as a link unless followLinks (on Windows every reparse point
// counts as a link); nothing when nothing has it or it cannot be looked at.
std::optional<FolderEntry::Kind> KindAt(const std::string& path, bool followLinks);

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

// Lists a folder's entries (not `.` and `..`) with their kinds as the system's listing gives them,
// asking the system about an entry only where the listing does not tell: the quick way to walk a
// large tree. False, and `reason` the system's words, when the folder cannot be listed.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string& reason);

}  // namespace store
