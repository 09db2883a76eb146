// The reads that change nothing and lock nothing.
#include "store/Reads.h"

#include <algorithm>

#include "store/Reasons.h"
#include "store/System.h"
#include "sts/Layout.h"

namespace store {

using detail::FileInfo;
using detail::SystemError;

namespace {

// Answers questions about files from their paths, by content or by identity, without changing
// them. The content reads open first, then take kind and size from the open file, so that what is
// checked is what is read even if the name moves to another file meanwhile. ReadFull fills whole
// blocks, which lets its callers take a short count as the end of the file. StampOf, KindAt,
// SameFileAs and NameTakenIn open nothing and rest on one look at each path.
std::string TooLargeReason(long long size) {
    return "it is " + std::to_string(size) + " bytes, far more than any sample set";
}

// Identity plus size and modification time: a change of mode, owner or link count alone leaves the
// stamp equal.
FileStamp StampFrom(const FileInfo& info) {
    FileStamp stamp;
    stamp.device = info.device;
    stamp.inode = info.inode;
    stamp.size = info.size;
    stamp.changedNs = info.changedNs;
    return stamp;
}

// Opens the file at path to read it, without waiting on it; a regular file only.
detail::File OpenRegularToRead(const std::string& path, FileInfo& info, FileStatus& status) {
    SystemError error;
    detail::File file = detail::OpenToRead(path, error);
    if (!file.valid()) {
        status = FileStatus::Failed(detail::OpenReason(error));
        return file;
    }
    if (!detail::Stat(file, info, error)) {
        status = FileStatus::Failed(detail::Reason(error));
        return {};
    }
    // Needed although the open succeeded: a folder or FIFO opens for reading too. Returning an
    // empty File closes the one opened.
    if (info.kind != detail::Kind::Regular) {
        status = FileStatus::Failed(detail::KindReason(info.kind));
        return {};
    }
    return file;
}

// Reads on until `size` bytes are in buffer or the file ends: the count read, -1 on a failure.
long long ReadFull(detail::File& file, unsigned char* buffer, std::size_t size,
                   SystemError& error) {
    // One read may give less than asked: for 65536 bytes, reads of 40000 and 25536 are joined into
    // one full count. A count under size therefore means the end of the file, and SameBytes and
    // DigestOf stop on it.
    std::size_t have = 0;
    while (have < size) {
        const long long got = detail::ReadSome(file, buffer + have, size - have, error);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(have);
}

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes,
                           FileStamp* stamp) {
    // The system calls take C strings, so a path with a NUL would be cut there and could name
    // another file.
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    FileInfo info;
    FileStatus opened;
    detail::File file = OpenRegularToRead(path, info, opened);
    if (!file.valid()) {
        return opened;
    }
    if (info.size > sts::kLargestSetBytes) {
        return FileStatus::Failed(TooLargeReason(info.size));
    }
    SystemError error;
    if (!detail::ReadAll(file, info.size, bytes, error)) {
        return FileStatus::Failed(detail::Reason(error));
    }
    // A file that grew while it was read is refused as it would have been at that length.
    if (static_cast<long long>(bytes.size()) > sts::kLargestSetBytes) {
        const auto size = static_cast<long long>(bytes.size());
        // clear alone would keep the memory, and the refused bytes may be many.
        bytes.clear();
        bytes.shrink_to_fit();
        return FileStatus::Failed(TooLargeReason(size));
    }
    // A file written while it was read is not one version: it gets no stamp to be kept by.
    if (stamp != nullptr) {
        FileInfo after;
        *stamp = detail::Stat(file, after, error) && StampFrom(after) == StampFrom(info) &&
                         static_cast<long long>(bytes.size()) == info.size
                     ? StampFrom(info)
                     : FileStamp{};
    }
    return {};
}

namespace {

// Opens the file at path for ReadFileStart and ReadFileHead: a regular file, its stamp in
// `start`; otherwise no file, and `start` says why.
detail::File OpenStart(const std::string& path, FileStart& start) {
    // `end` starts out as Failed, so the exits that set only a reason report Failed.
    if (detail::HoldsNul(path)) {
        start.reason = detail::kNulByteReason;
        return {};
    }
    SystemError error;
    detail::File file = detail::OpenToRead(path, error);
    if (!file.valid()) {
        // A missing name is told first. A kind found by OpenRegular's look turns the failure into
        // NotRegular; a regular file that would not open, or a kind not known, stays Failed.
        start.end = error.missing ? FileStart::Missing
                    : error.there != detail::Kind::Unknown && error.there != detail::Kind::Regular
                        ? FileStart::NotRegular
                        : FileStart::Failed;
        start.reason = detail::OpenReason(error);
        return file;
    }
    FileInfo info;
    if (!detail::Stat(file, info, error)) {
        start.reason = detail::Reason(error);
        return {};
    }
    if (info.kind != detail::Kind::Regular) {
        start.end = FileStart::NotRegular;
        start.reason = detail::KindReason(info.kind);
        return {};
    }
    start.stamp = StampFrom(info);
    return file;
}

}  // namespace

FileStart ReadFileStart(const std::string& path, std::size_t count) {
    FileStart start;
    detail::File file = OpenStart(path, start);
    if (!file.valid()) {
        return start;
    }
    // Judged by size before any read: with count 100 and a file of 40 bytes the answer is
    // TooShort, "it is 40 bytes long", and the stamp is already set.
    if (start.stamp.size < static_cast<long long>(count)) {
        start.end = FileStart::TooShort;
        start.reason = "it is " + std::to_string(start.stamp.size) + " bytes long";
        return start;
    }
    SystemError error;
    // ReadFull writes into the vector's storage, so it must have its full length first. Both
    // failing exits below clear it, so no caller sees a partial start or filler zeros.
    start.bytes.resize(count);
    const long long got = ReadFull(file, start.bytes.data(), count, error);
    if (got < 0) {
        start.reason = detail::Reason(error);
        start.bytes.clear();
        return start;
    }
    if (got < static_cast<long long>(count)) {
        // Shorter than its size said: it was cut meanwhile.
        start.end = FileStart::TooShort;
        start.reason = "it is " + std::to_string(got) + " bytes long";
        start.bytes.clear();
        return start;
    }
    start.end = FileStart::Read;
    return start;
}

FileStart ReadFileHead(const std::string& path, std::size_t limit, const MoreBytes& more) {
    FileStart start;
    detail::File file = OpenStart(path, start);
    if (!file.valid()) {
        return start;
    }
    // Checked before `more` is asked for the first time, so a file that tells no size is not read.
    if (start.stamp.size == 0) {
        start.end = FileStart::TooShort;
        start.reason = "it is 0 bytes long";
        return start;
    }
    SystemError error;
    std::size_t wanted = 0;
    // The cap keeps bytes.size() at or under limit, so the unsigned subtraction cannot wrap. With
    // limit 100 and requests of 64 and then 80, the second piece is 36 bytes, and the next pass
    // gets 0 and ends the loop.
    while ((wanted = std::min(more(start.bytes), limit - start.bytes.size())) > 0) {
        const std::size_t have = start.bytes.size();
        start.bytes.resize(have + wanted);
        const long long got = ReadFull(file, start.bytes.data() + have, wanted, error);
        if (got < 0) {
            start.reason = detail::Reason(error);
            start.bytes.clear();
            return start;
        }
        // Trims the zeros that resize added past the bytes really read, so `more` and the caller
        // see file content only.
        start.bytes.resize(have + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < wanted) {
            break;  // the file ends here
        }
    }
    start.end = FileStart::Read;
    return start;
}

bool SameBytes(const std::string& a, const std::string& b) {
    if (detail::HoldsNul(a) || detail::HoldsNul(b)) {
        return false;
    }
    FileInfo infoA;
    FileInfo infoB;
    FileStatus status;
    // Both opens write to the same status, which is not looked at: here a failure only means
    // false.
    detail::File fileA = OpenRegularToRead(a, infoA, status);
    detail::File fileB = OpenRegularToRead(b, infoB, status);
    // Sizes that differ are told without a read: a file that tells no size is never read here.
    if (!fileA.valid() || !fileB.valid() || infoA.size != infoB.size) {
        return false;
    }
    // The same device and inode mean one file under two names, so no read is needed.
    if (infoA.device == infoB.device && infoA.inode == infoB.inode) {
        return true;
    }
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<unsigned char> blockA(kBlock);
    std::vector<unsigned char> blockB(kBlock);
    SystemError error;
    for (;;) {
        // Both blocks are filled as far as their files go, so equal files give equal counts in
        // each round, however the system splits its reads.
        const long long gotA = ReadFull(fileA, blockA.data(), kBlock, error);
        const long long gotB = ReadFull(fileB, blockB.data(), kBlock, error);
        if (gotA < 0 || gotB < 0 || gotA != gotB ||
            !std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) {
            return false;
        }
        // A short block is the end of both files. At 131072 bytes, two full blocks match and a
        // third round of 0 bytes gives true.
        if (gotA < static_cast<long long>(kBlock)) {
            return true;
        }
    }
}

std::optional<FileDigest> DigestOf(const std::string& path) {
    if (detail::HoldsNul(path)) {
        return std::nullopt;
    }
    FileInfo info;
    FileStatus status;
    detail::File file = OpenRegularToRead(path, info, status);
    if (!file.valid()) {
        return std::nullopt;
    }
    // FNV-1a over the bytes: quick, and only ever asked whether two files may be alike.
    FileDigest digest{info.size, 14695981039346656037ULL};
    if (info.size == 0) {
        // Regular files that tell a size of 0 thus share one digest: size 0 and the starting hash.
        return digest;  // a file that tells no size is never read here (some under /proc block)
    }
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<unsigned char> block(kBlock);
    SystemError error;
    long long total = 0;
    for (;;) {
        const long long got = ReadFull(file, block.data(), kBlock, error);
        if (got < 0) {
            return std::nullopt;
        }
        for (long long i = 0; i < got; ++i) {
            // The order matters to FNV-1a: the byte is mixed in first, then multiplied. The
            // product is unsigned and wraps at 64 bits by design.
            digest.hash = (digest.hash ^ block[static_cast<std::size_t>(i)]) * 1099511628211ULL;
        }
        total += got;
        if (got < static_cast<long long>(kBlock)) {
            break;
        }
    }
    // Without this, the digest could pair one version's size with another's bytes.
    if (total != info.size) {
        return std::nullopt;  // it changed while it was read
    }
    return digest;
}

// Looks at the path without opening it, so it needs no right to read the file. `stamp` is left as
// it was when the answer is false.
bool StampOf(const std::string& path, FileStamp& stamp) {
    FileInfo info;
    SystemError error;
    if (detail::HoldsNul(path) || !detail::LookAt(path, true, info, error) ||
        info.kind != detail::Kind::Regular) {
        return false;
    }
    stamp = StampFrom(info);
    return true;
}

// A link that names nothing gives Link when links are not followed and no value when they are.
std::optional<FolderEntry::Kind> KindAt(const std::string& path, bool followLinks) {
    FileInfo info;
    SystemError error;
    if (detail::HoldsNul(path) || !detail::LookAt(path, followLinks, info, error)) {
        return std::nullopt;
    }
    switch (info.kind) {
        case detail::Kind::Regular:
            return FolderEntry::Kind::Regular;
        case detail::Kind::Folder:
            return FolderEntry::Kind::Folder;
        case detail::Kind::Link:
            return FolderEntry::Kind::Link;
        // Pipes, sockets and devices share Other here, as FolderEntry tells them no further apart.
        default:
            return FolderEntry::Kind::Other;
    }
}

bool SameFile(const std::string& a, const std::string& b) {
    // Only index 0 is a match. Both negative answers, no match and nothing at a, come out as
    // false.
    return SameFileAs(a, {b}) == 0;
}

int SameFileAs(const std::string& path, const std::vector<std::string>& others) {
    FileInfo first;
    SystemError error;
    if (!detail::LookAt(path, true, first, error)) {
        // A path that exists but cannot be looked at gives -1, the same as no match; only a
        // missing one gives kNothingThere.
        return error.missing ? kNothingThere : -1;
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        FileInfo other;
        // Inode numbers are unique only within a device, so both must agree. An entry that cannot
        // be looked at is passed over and the search goes on.
        if (detail::LookAt(others[i], true, other, error) && other.device == first.device &&
            other.inode == first.inode) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool NameTakenIn(const std::string& folder, const std::string& name) {
    FileInfo info;
    SystemError error;
    // Links are not followed, so a link that names nothing still counts as taking the name.
    return detail::LookAt(folder + "/" + name, false, info, error);
}

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string& reason) {
    detail::SystemError error;
    if (!detail::ListEntries(folder, entries, error)) {
        reason = detail::Reason(error);
        return false;
    }
    return true;
}

}  // namespace store
