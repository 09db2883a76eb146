// The access routines: marker and tag scans, zone names, header and zone-output bytes, and the
// one length-changing patch, InsertText.
#include "sts/Access.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "sts/Layout.h"
#include "sts/ZoneWalk.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sts {
namespace {

// Scans read and copies move the file in blocks of this size.
constexpr std::size_t kBlockSize = 64 * 1024;
// The longest tail InsertText holds in memory instead of a temporary file.
constexpr long kHeldTailLimit = 1024 * 1024;

// Shortens the file behind an open stream. Standard C++ has no call that shortens an open
// stream, so this is the one use of the system's own interface: putting a file back to its
// former length after a failed insertion.
bool TruncateStream(std::FILE* file, long length) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _chsize_s(_fileno(file), length) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
#endif
}

// Copies count bytes from source (at its current position) to target (at its current position),
// in blocks. False when fewer bytes could be read or any write fails, flush included.
bool CopyBytes(std::FILE* source, std::FILE* target, long count) {
    unsigned char block[kBlockSize];
    while (count > 0) {
        const std::size_t want = std::min<long>(count, static_cast<long>(kBlockSize));
        const std::size_t got = std::fread(block, 1, want, source);
        if (got != want || std::fwrite(block, 1, got, target) != got) {
            return false;
        }
        count -= static_cast<long>(got);
    }
    return std::fflush(target) == 0;
}

// Puts back the bytes [position, position + saved's size) that an insertion may have overwritten,
// then the former length. Block by block, going on past a block that cannot be written: a write
// refused at some offset never changed the bytes there in the first place.
void RestoreTail(std::FILE* file, std::FILE* saved, long position, long length) {
    std::clearerr(file);
    std::clearerr(saved);
    unsigned char block[kBlockSize];
    for (long done = 0; done < length - position;) {
        const long want = std::min<long>(length - position - done, static_cast<long>(kBlockSize));
        if (std::fseek(saved, done, SEEK_SET) != 0 ||
            std::fread(block, 1, static_cast<std::size_t>(want), saved) !=
                static_cast<std::size_t>(want)) {
            break;
        }
        if (std::fseek(file, position + done, SEEK_SET) == 0) {
            std::fwrite(block, 1, static_cast<std::size_t>(want), file);
            std::fflush(file);
        }
        std::clearerr(file);
        done += want;
    }
    TruncateStream(file, length);
    std::clearerr(file);
}

// Removes count bytes at position, moving the rest of the file forward through a temporary file
// and cutting the file short. All or nothing, like InsertText: on any failure the file is put
// back to its former bytes and length.
bool RemoveBytes(std::FILE* file, long position, long count) {
    const long length = FileLength(file);
    if (length < 0 || position < 0 || count < 0 || position > length - count) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    std::FILE* saved = std::tmpfile();
    if (saved == nullptr) {
        return false;
    }
    // The removed bytes and the tail both go out first: together they are what a failure
    // restores.
    if (std::fseek(file, position, SEEK_SET) != 0 || !CopyBytes(file, saved, length - position)) {
        std::fclose(saved);
        return false;
    }
    const bool done =
        std::fseek(saved, count, SEEK_SET) == 0 && std::fseek(file, position, SEEK_SET) == 0 &&
        CopyBytes(saved, file, length - position - count) && TruncateStream(file, length - count);
    if (!done) {
        RestoreTail(file, saved, position, length);
    }
    std::fclose(saved);
    return done;
}

// The scan both the tag search and the marker count use. One scan step compares bytes with the
// pattern in turn, starting at a "C", and ends at the first byte that does not match, consuming
// it: that byte is never looked at again as a possible "C". So with "CW", C,C,W holds no pair and
// C,W,C,W holds two; with "CWDT", C,C,W,D,T and C,W,C,W,D,T hold no tag.
struct ScanResult {
    bool found;     // the wanted number of matches was reached
    long position;  // right after the last matched byte, or where the reading stopped
};

ScanResult ScanFromStart(std::FILE* file, std::string_view pattern, long wanted) {
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return {false, 0};
    }
    // `matched` carries a step that straddles two blocks.
    unsigned char block[kBlockSize];
    long consumed = 0;
    long found = 0;
    std::size_t matched = 0;
    for (;;) {
        const std::size_t got = std::fread(block, 1, kBlockSize, file);
        if (got == 0) {
            break;
        }
        std::size_t i = 0;
        while (i < got) {
            if (matched == 0) {
                const void* c = std::memchr(block + i, pattern[0], got - i);
                if (c == nullptr) {
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const unsigned char*>(c) - block) + 1;
                matched = 1;
                continue;
            }
            if (block[i++] != static_cast<unsigned char>(pattern[matched])) {
                matched = 0;
            } else if (++matched == pattern.size()) {
                matched = 0;
                if (++found == wanted) {
                    return {true, consumed + static_cast<long>(i)};
                }
            }
        }
        consumed += static_cast<long>(got);
    }
    return {false, consumed};
}

// Position right after the first tag "CWDT", or -1 without one.
long FindTagEnd(std::FILE* file) {
    const ScanResult tag = ScanFromStart(file, kTag, 1);
    return tag.found ? tag.position : -1;
}

// Number of "C" followed by "W" in a run of bytes.
int CountPairs(const std::string& bytes) {
    int pairs = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        pairs += bytes[i - 1] == static_cast<char>(kMarkerFirst) &&
                 bytes[i] == static_cast<char>(kMarkerSecond);
    }
    return pairs;
}

// True when storing text in the empty zone entry at `entry` would make or break a "CW" pair with
// the bytes around it: the byte before the entry, NameLength, ZoneData and the byte that will
// follow the name. Such a pair would renumber every later keygroup as surely as a "CW" inside
// the name.
bool ChangesPairsAround(std::FILE* file, long entry, std::string_view text) {
    // The bytes from the one before the entry to the one after ZoneData, read at once; a byte
    // before the start or past the end of the file takes part in no pair.
    const long first = std::max(entry - 1, 0L);
    char around[kZoneEntryHeader + 2] = {};
    const std::size_t skipped = static_cast<std::size_t>(first - (entry - 1));
    std::size_t got = 0;
    if (std::fseek(file, first, SEEK_SET) == 0) {
        got = std::fread(around + skipped, 1, sizeof around - skipped, file);
    }
    std::clearerr(file);
    std::string before(around, skipped + got);
    before.resize(sizeof around, '\0');
    before[1] = '\0';  // NameLength: the zone is empty
    const char next = before.back();
    before.pop_back();
    std::string after = before;
    after[1] = static_cast<char>(text.size());
    after.append(text);
    before.push_back(next);
    after.push_back(next);
    return CountPairs(before) != CountPairs(after);
}

// Where the bytes at fixed places end: after the header and, when the file has a tag, after its
// parameter records. A keygroup whose zone list is found before it sits on a stray "CW": its
// "zones" overlap the header or the records, which a name must neither overwrite nor move.
long FixedAreaEnd(std::FILE* file) {
    const long headerEnd = kIndOutVolumeOffset + 1;
    const long tagEnd = FindTagEnd(file);
    if (tagEnd < 0) {
        return headerEnd;
    }
    const long records = std::max(ReadKeygroupCount(file), 0);
    return std::max(headerEnd, tagEnd + kTagSkip + records * kRecordLength);
}

// The first position where keygroup k's zone list may begin: after the fixed area, and for
// keygroups after the first also after the previous keygroup's four zone entries. A list found
// before it follows a stray "CW" inside the bytes before: writing there would land in someone
// else's data.
long StrayMarkerLimit(std::FILE* file, int keygroup) {
    const long fixedEnd = FixedAreaEnd(file);
    if (keygroup <= 1) {
        return fixedEnd;
    }
    const long previousTail = detail::LocateTail(file, keygroup - 1);
    return previousTail < 0 ? FileLength(file) + 1 : std::max(fixedEnd, previousTail);
}

int SetHeaderByte(std::FILE* file, long offset, int value) {
    const unsigned char byte = static_cast<unsigned char>(value);
    return detail::WriteByteAt(file, offset, byte) ? byte : -1;
}

}  // namespace

namespace detail {

int ByteAt(std::FILE* file, long position) {
    if (position < 0 || std::fseek(file, position, SEEK_SET) != 0) {
        return -1;
    }
    return std::fgetc(file);
}

bool WriteByteAt(std::FILE* file, long position, int value) {
    // A byte that can be read is one the write overwrites; past the end it would lengthen the file.
    if (position < 0 || ByteAt(file, position) < 0 || std::fseek(file, position, SEEK_SET) != 0) {
        return false;
    }
    if (std::fputc(value, file) == EOF || std::fflush(file) != 0) {
        std::clearerr(file);
        return false;
    }
    return true;
}

ZoneEntry LocateZone(std::FILE* file, int keygroup, int zone) {
    const long listStart = FindKeygroup(file, keygroup);
    long position = listStart;
    for (int i = 1;; ++i) {
        const int nameLength = ByteAt(file, position);
        if (i >= zone) {
            return {listStart, position, nameLength};
        }
        position += kZoneEntryHeader + std::max(nameLength, 0);
    }
}

long LocateTail(std::FILE* file, int keygroup) {
    long position = FindKeygroup(file, keygroup);
    for (int i = 1; i <= kZonesPerKeygroup; ++i) {
        const int nameLength = ByteAt(file, position);
        if (nameLength < 0) {
            return -1;
        }
        position += kZoneEntryHeader + nameLength;
    }
    return position;
}

bool IsCountedKeygroup(std::FILE* file, int keygroup) {
    return keygroup >= 1 && keygroup <= ReadKeygroupCount(file);
}

}  // namespace detail

long FileLength(std::FILE* file) {
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long length = std::ftell(file);
    if (here >= 0) {
        std::fseek(file, here, SEEK_SET);
    }
    return length;
}

int ReadKeygroupCount(std::FILE* file) {
    return detail::ByteAt(file, kKeygroupCountOffset);
}

long FindKeygroup(std::FILE* file, int keygroup) {
    if (keygroup < 0) {
        return std::max(FileLength(file), 0L);
    }
    // The tag's "CW" is pair 0, so keygroup k's marker is the (k + 1)-th pair counted.
    const char marker[] = {static_cast<char>(kMarkerFirst), static_cast<char>(kMarkerSecond)};
    const ScanResult scan = ScanFromStart(file, std::string_view(marker, sizeof marker),
                                          static_cast<long>(keygroup) + 1);
    std::fseek(file, scan.position, SEEK_SET);
    return scan.position;
}

int ZoneNameIsEmpty(std::FILE* file, int keygroup, int zone) {
    if (keygroup < 1 || zone < 1 || zone > kZonesPerKeygroup) {
        return 0;
    }
    return detail::LocateZone(file, keygroup, zone).nameLength == 0 ? 1 : 0;
}

std::string ReadZoneName(std::FILE* file, int keygroup, int zone) {
    if (keygroup < 1 || zone < 1 || zone > kZonesPerKeygroup) {
        return {};
    }
    const detail::ZoneEntry entry = detail::LocateZone(file, keygroup, zone);
    if (entry.nameLength <= 0 || std::fseek(file, entry.position + kZoneEntryHeader, SEEK_SET)) {
        return {};
    }
    std::string name(static_cast<std::size_t>(entry.nameLength), '\0');
    name.resize(std::fread(name.data(), 1, name.size(), file));
    return name;
}

int InsertText(std::FILE* file, long position, std::string_view text) {
    const long length = FileLength(file);
    if (length < 0 || position < 0 || position > length) {
        return 0;
    }
    const long tailLength = length - position;
    const long textLength = static_cast<long>(text.size());
    if (textLength == 0) {
        std::fseek(file, 0, SEEK_END);
        return 1;
    }

    // Appending needs no copy of a tail; a failure then only has to cut the file back.
    if (tailLength == 0) {
        if (std::fseek(file, position, SEEK_SET) != 0 ||
            std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fflush(file) != 0) {
            std::clearerr(file);
            TruncateStream(file, length);
            return 0;
        }
        return 1;
    }

    // A tail of usual size is held in memory for the length of the call; only a very long one
    // goes through a temporary file. Either copy is what a failure restores from.
    if (tailLength <= kHeldTailLimit) {
        std::vector<unsigned char> tail(static_cast<std::size_t>(tailLength));
        if (std::fseek(file, position, SEEK_SET) != 0 ||
            std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
            std::clearerr(file);
            return 0;
        }
        const bool done = std::fseek(file, position, SEEK_SET) == 0 &&
                          std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                          std::fwrite(tail.data(), 1, tail.size(), file) == tail.size() &&
                          std::fflush(file) == 0;
        if (!done) {
            std::clearerr(file);
            if (std::fseek(file, position, SEEK_SET) == 0) {
                std::fwrite(tail.data(), 1, tail.size(), file);
                std::fflush(file);
            }
            std::clearerr(file);
            TruncateStream(file, length);
            std::clearerr(file);
        }
        return done ? 1 : 0;
    }
    std::FILE* saved = std::tmpfile();
    if (saved == nullptr) {
        return 0;
    }
    // The tail goes out first and must be safely in the temporary file before the sample-set
    // file is touched: from then on it is the copy that a failure restores from.
    if (std::fseek(file, position, SEEK_SET) != 0 || !CopyBytes(file, saved, tailLength)) {
        std::fclose(saved);
        return 0;
    }
    bool done = std::fseek(file, position, SEEK_SET) == 0 &&
                std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                std::fseek(saved, 0, SEEK_SET) == 0 && CopyBytes(saved, file, tailLength);
    if (!done) {
        RestoreTail(file, saved, position, length);
    } else {
        std::fseek(file, length + textLength, SEEK_SET);
    }
    std::fclose(saved);
    return done ? 1 : 0;
}

namespace {

// The zone entry that WriteZoneName would store text in, or nothing when it refuses.
std::optional<detail::ZoneEntry> EntryToWrite(std::FILE* file, int keygroup, int zone,
                                              std::string_view text) {
    if (zone < 1 || zone > kZonesPerKeygroup || text.size() > kMaxNameLength ||
        text.find("CW") != std::string_view::npos || !detail::IsCountedKeygroup(file, keygroup)) {
        return std::nullopt;
    }
    const detail::ZoneEntry entry = detail::LocateZone(file, keygroup, zone);
    if (entry.nameLength != 0 || entry.listStart < StrayMarkerLimit(file, keygroup)) {
        return std::nullopt;
    }
    // The name goes right after ZoneData; an entry cut short by the end of the file has no room.
    if (entry.position + kZoneEntryHeader > FileLength(file)) {
        return std::nullopt;
    }
    if (!text.empty() && ChangesPairsAround(file, entry.position, text)) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace

int CanWriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text) {
    return EntryToWrite(file, keygroup, zone, text) ? 1 : 0;
}

int WriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text) {
    const std::optional<detail::ZoneEntry> found = EntryToWrite(file, keygroup, zone, text);
    if (!found) {
        return 0;
    }
    const detail::ZoneEntry entry = *found;
    const long namePosition = entry.position + kZoneEntryHeader;
    if (text.empty()) {
        return 1;
    }
    if (!detail::WriteByteAt(file, entry.position, static_cast<int>(text.size()))) {
        return 0;
    }
    if (InsertText(file, namePosition, text) != 1) {
        detail::WriteByteAt(file, entry.position, 0);
        return 0;
    }
    return 1;
}

int ClearZoneName(std::FILE* file, int keygroup, int zone) {
    if (zone < 1 || zone > kZonesPerKeygroup || !detail::IsCountedKeygroup(file, keygroup)) {
        return 0;
    }
    const detail::ZoneEntry entry = detail::LocateZone(file, keygroup, zone);
    if (entry.nameLength <= 0) {
        return entry.nameLength == 0 ? 1 : 0;
    }
    if (entry.listStart < StrayMarkerLimit(file, keygroup)) {
        return 0;
    }
    if (!detail::WriteByteAt(file, entry.position, 0)) {
        return 0;
    }
    if (!RemoveBytes(file, entry.position + kZoneEntryHeader, entry.nameLength)) {
        detail::WriteByteAt(file, entry.position, entry.nameLength);
        return 0;
    }
    return 1;
}

int SetMainVolume(std::FILE* file, int value) {
    return SetHeaderByte(file, kMainVolumeOffset, value);
}

int SetIndOutVolume(std::FILE* file, int value) {
    return SetHeaderByte(file, kIndOutVolumeOffset, value);
}

int SetMainIndOut(std::FILE* file, int value) {
    return SetHeaderByte(file, kMainIndOutOffset, value);
}

bool SeekKeygroupRecord(std::FILE* file, int keygroup) {
    if (keygroup < 1) {
        return false;
    }
    const long tagEnd = FindTagEnd(file);
    if (tagEnd < 0) {
        std::fseek(file, 0, SEEK_END);
        return false;
    }
    const long record = tagEnd - kTagLength + kFirstRecordOffset +
                        (static_cast<long>(keygroup) - 1) * kRecordLength;
    return std::fseek(file, record, SEEK_SET) == 0;
}

int SetZoneIndOut(std::FILE* file, int keygroup, int zone, int output) {
    int byte;
    if (output >= 1 && output <= kMaxZoneOutput) {
        byte = output - 1;
    } else if (output == kZoneIndOutUnassigned) {
        byte = kZoneIndOutUnassigned;
    } else {
        return 0;
    }
    if (zone < 1 || zone > kZonesPerKeygroup || !detail::IsCountedKeygroup(file, keygroup) ||
        !SeekKeygroupRecord(file, keygroup)) {
        return 0;
    }
    const long position = std::ftell(file) + kZoneIndOutByte + (zone - 1);
    return detail::WriteByteAt(file, position, byte) ? 1 : 0;
}

}  // namespace sts
