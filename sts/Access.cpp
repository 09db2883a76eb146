// The access routines: marker and tag scans, zone names, header and zone-output bytes, and the
// one length-changing patch, InsertText.
#include "sts/Access.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "sts/Layout.h"
#include "sts/PairCheck.h"
#include "sts/Splice.h"
#include "sts/Stream.h"
#include "sts/ZoneNamePolicy.h"
#include "sts/ZoneWalk.h"

namespace sts {
namespace {

// Scans read the file in blocks of this size.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// The scan both the tag search and the marker count use. One scan step compares bytes with the
// pattern in turn, starting at a "C", and ends at the first byte that does not match, consuming
// it: that byte is never looked at again as a possible "C". So with "CW", C,C,W holds no pair and
// C,W,C,W holds two; with "CWDT", C,C,W,D,T and C,W,C,W,D,T hold no tag.
struct ScanResult {
    bool found;     // the wanted number of matches was reached
    long position;  // right after the last matched byte, or where the reading stopped
};

// One block of the scan. `matched` carries a step that straddles two blocks.
bool ScanBlock(const unsigned char* block, std::size_t size, std::string_view pattern, long wanted,
               long consumed, long& found, std::size_t& matched, ScanResult& result) {
    std::size_t i = 0;
    while (i < size) {
        if (matched == 0) {
            const void* c = std::memchr(block + i, pattern[0], size - i);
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
                result = {true, consumed + static_cast<long>(i)};
                return true;
            }
        }
    }
    return false;
}

ScanResult ScanFromStart(const detail::Source& source, std::string_view pattern, long wanted) {
    std::FILE* file = source.File();
    long found = 0;
    std::size_t matched = 0;
    ScanResult result{false, 0};
    // A working copy in memory is scanned where it lies, in one block.
    if (const std::vector<unsigned char>* bytes = source.Bytes()) {
        if (!ScanBlock(bytes->data(), bytes->size(), pattern, wanted, 0, found, matched, result)) {
            result = {false, static_cast<long>(bytes->size())};
        }
        std::fseek(file, result.position, SEEK_SET);
        return result;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return {false, 0};
    }
    unsigned char block[kBlockSize];
    long consumed = 0;
    for (;;) {
        const std::size_t got = std::fread(block, 1, kBlockSize, file);
        if (got == 0) {
            break;
        }
        if (ScanBlock(block, got, pattern, wanted, consumed, found, matched, result)) {
            return result;
        }
        consumed += static_cast<long>(got);
    }
    return {false, consumed};
}

// Position right after the first tag "CWDT", or -1 without one.
long FindTagEnd(const detail::Source& source) {
    const ScanResult tag = ScanFromStart(source, kTag, 1);
    return tag.found ? tag.position : -1;
}

// True when storing text as the name of the entry at `entry`, in place of the oldLength bytes it
// names now, would make or break a "CW" pair with the bytes around it.
bool ChangesPairsAround(const detail::Source& source, long entry, long oldLength,
                        std::string_view text) {
    return detail::ChangesPairsAround([&](long at) { return detail::ByteAt(source, at); }, entry,
                                      oldLength, text);
}

// Where the bytes at fixed places end: after the header and, when the file has a tag, after its
// parameter records. A keygroup whose zone list is found before it sits on a stray "CW": its
// "zones" overlap the header or the records, which a name must neither overwrite nor move.
long FixedAreaEnd(const detail::Source& source) {
    const long headerEnd = kIndOutVolumeOffset + 1;
    return std::max(headerEnd, detail::ParameterAreaEnd(source).value_or(headerEnd));
}

// The first position where keygroup k's zone list may begin: after the fixed area, and for
// keygroups after the first also after the previous keygroup's four zone entries. A list found
// before it follows a stray "CW" inside the bytes before: writing there would land in someone
// else's data.
long StrayMarkerLimit(const detail::Source& source, int keygroup) {
    const long fixedEnd = FixedAreaEnd(source);
    if (keygroup <= 1) {
        return fixedEnd;
    }
    const long previousTail = detail::LocateTail(source, keygroup - 1);
    return previousTail < 0 ? FileLength(source.File()) + 1 : std::max(fixedEnd, previousTail);
}

int SetHeaderByte(std::FILE* file, long offset, int value) {
    const unsigned char byte = static_cast<unsigned char>(value);
    return detail::WriteByteAt(detail::Source(file), offset, byte) ? byte : -1;
}

}  // namespace

namespace detail {

int ByteAt(const Source& source, long position) {
    if (position < 0) {
        return -1;
    }
    std::FILE* file = source.File();
    if (const std::vector<unsigned char>* bytes = source.KnownBytes()) {
        return position < static_cast<long>(bytes->size())
                   ? (*bytes)[static_cast<std::size_t>(position)]
                   : -1;
    }
    if (std::fseek(file, position, SEEK_SET) != 0) {
        return -1;
    }
    return std::fgetc(file);
}

bool WriteByteAt(const Source& source, long position, int value) {
    std::FILE* file = source.File();
    // A byte that can be read is one the write overwrites; past the end it would lengthen the file.
    if (position < 0 || ByteAt(source, position) < 0 || std::fseek(file, position, SEEK_SET) != 0) {
        return false;
    }
    if (std::fputc(value, file) == EOF || std::fflush(file) != 0) {
        std::clearerr(file);
        return false;
    }
    return true;
}

ZoneEntry LocateZone(const Source& source, int keygroup, int zone) {
    const long listStart = FindKeygroup(source, keygroup);
    long position = listStart;
    for (int i = 1;; ++i) {
        const int nameLength = ByteAt(source, position);
        if (i >= zone) {
            return {listStart, position, nameLength};
        }
        position += kZoneEntryHeader + std::max(nameLength, 0);
    }
}

long LocateTail(const Source& source, int keygroup) {
    long position = FindKeygroup(source, keygroup);
    for (int i = 1; i <= kZonesPerKeygroup; ++i) {
        const int nameLength = ByteAt(source, position);
        if (nameLength < 0) {
            return -1;
        }
        position += kZoneEntryHeader + nameLength;
    }
    return position;
}

bool IsCountedKeygroup(const Source& source, int keygroup) {
    return keygroup >= 1 && keygroup <= ReadKeygroupCount(source);
}

int ReadKeygroupCount(const Source& source) {
    return ByteAt(source, kKeygroupCountOffset);
}

long FindKeygroup(const Source& source, int keygroup) {
    if (keygroup < 0) {
        return std::max(FileLength(source.File()), 0L);
    }
    // The tag's "CW" is pair 0, so keygroup k's marker is the (k + 1)-th pair counted.
    const char marker[] = {static_cast<char>(kMarkerFirst), static_cast<char>(kMarkerSecond)};
    const ScanResult scan = ScanFromStart(source, std::string_view(marker, sizeof marker),
                                          static_cast<long>(keygroup) + 1);
    std::fseek(source.File(), scan.position, SEEK_SET);
    return scan.position;
}

std::optional<long> ParameterAreaEnd(const Source& source) {
    const long tagEnd = FindTagEnd(source);
    if (tagEnd < 0) {
        return std::nullopt;
    }
    const long records = std::max(ReadKeygroupCount(source), 0);
    return tagEnd + kTagSkip + records * kRecordLength;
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
    return detail::ReadKeygroupCount(detail::Source(file));
}

long FindKeygroup(std::FILE* file, int keygroup) {
    return detail::FindKeygroup(detail::Source(file), keygroup);
}

int ZoneNameIsEmpty(std::FILE* file, int keygroup, int zone) {
    if (keygroup < 1 || zone < 1 || zone > kZonesPerKeygroup) {
        return 0;
    }
    return detail::LocateZone(detail::Source(file), keygroup, zone).nameLength == 0 ? 1 : 0;
}

std::string ReadZoneName(std::FILE* file, int keygroup, int zone) {
    if (keygroup < 1 || zone < 1 || zone > kZonesPerKeygroup) {
        return {};
    }
    const detail::ZoneEntry entry = detail::LocateZone(detail::Source(file), keygroup, zone);
    if (entry.nameLength <= 0 || std::fseek(file, entry.position + kZoneEntryHeader, SEEK_SET)) {
        return {};
    }
    std::string name(static_cast<std::size_t>(entry.nameLength), '\0');
    name.resize(std::fread(name.data(), 1, name.size(), file));
    return name;
}

std::vector<NamedZone> ReadZoneNames(const unsigned char* bytes, std::size_t size) {
    std::vector<NamedZone> zones;
    if (size <= static_cast<std::size_t>(kKeygroupCountOffset)) {
        return zones;
    }
    const int count = bytes[kKeygroupCountOffset];
    // Where each keygroup's list begins, by the scan FindKeygroup makes: after the (k + 1)-th
    // pair counted, or at the end of the file when there are fewer pairs.
    std::vector<std::size_t> starts;
    starts.reserve(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 0; i < size && starts.size() <= static_cast<std::size_t>(count);) {
        const void* c = std::memchr(bytes + i, kMarkerFirst, size - i);
        if (c == nullptr) {
            break;
        }
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(c) - bytes) + 1;
        if (i < size && bytes[i++] == kMarkerSecond) {
            starts.push_back(i);  // the first pair is the tag's; the others begin keygroups
        }
    }
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        std::size_t position = static_cast<std::size_t>(keygroup) < starts.size()
                                   ? starts[static_cast<std::size_t>(keygroup)]
                                   : size;
        for (int zone = 1; zone <= kZonesPerKeygroup && position < size; ++zone) {
            const std::size_t nameLength = bytes[position];
            const std::size_t name = position + static_cast<std::size_t>(kZoneEntryHeader);
            if (nameLength > 0 && name < size) {
                const char* first = reinterpret_cast<const char*>(bytes) + name;
                zones.push_back(
                    {keygroup, zone, std::string(first, std::min(nameLength, size - name))});
            }
            position = name + nameLength;
        }
    }
    return zones;
}

int InsertText(std::FILE* file, long position, std::string_view text) {
    return detail::SpliceBytes(file, position, 0, text) ? 1 : 0;
}

std::optional<long> ParameterAreaEnd(std::FILE* file) {
    return detail::ParameterAreaEnd(detail::Source(file));
}

namespace {

// The zone entry that WriteZoneName would store text in, or nothing when it refuses.
std::optional<detail::ZoneEntry> EntryToWrite(const detail::Source& source, int keygroup, int zone,
                                              std::string_view text) {
    const NameRefusal refusal = CheckZoneName(text);
    if (zone < 1 || zone > kZonesPerKeygroup ||
        (refusal != NameRefusal::None && refusal != NameRefusal::Empty) ||
        !detail::IsCountedKeygroup(source, keygroup)) {
        return std::nullopt;
    }
    const detail::ZoneEntry entry = detail::LocateZone(source, keygroup, zone);
    if (entry.nameLength != 0 || entry.listStart < StrayMarkerLimit(source, keygroup)) {
        return std::nullopt;
    }
    // The name goes right after ZoneData; an entry cut short by the end of the file has no room.
    if (entry.position + kZoneEntryHeader > FileLength(source.File())) {
        return std::nullopt;
    }
    if (!text.empty() && ChangesPairsAround(source, entry.position, 0, text)) {
        return std::nullopt;
    }
    return entry;
}

int WriteZoneName(const detail::Source& source, int keygroup, int zone, std::string_view text) {
    const std::optional<detail::ZoneEntry> found = EntryToWrite(source, keygroup, zone, text);
    if (!found) {
        return 0;
    }
    const detail::ZoneEntry entry = *found;
    const long namePosition = entry.position + kZoneEntryHeader;
    if (text.empty()) {
        return 1;
    }
    if (!detail::WriteByteAt(source, entry.position, static_cast<int>(text.size()))) {
        return 0;
    }
    if (InsertText(source.File(), namePosition, text) != 1) {
        detail::WriteByteAt(source, entry.position, 0);
        return 0;
    }
    return 1;
}

}  // namespace

int CanWriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text) {
    return EntryToWrite(detail::Source(file), keygroup, zone, text) ? 1 : 0;
}

int WriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text) {
    return WriteZoneName(detail::Source(file), keygroup, zone, text);
}

int ClearZoneName(std::FILE* file, int keygroup, int zone) {
    const detail::Source source(file);
    if (zone < 1 || zone > kZonesPerKeygroup || !detail::IsCountedKeygroup(source, keygroup)) {
        return 0;
    }
    const detail::ZoneEntry entry = detail::LocateZone(source, keygroup, zone);
    if (entry.nameLength <= 0) {
        return entry.nameLength == 0 ? 1 : 0;
    }
    if (entry.listStart < StrayMarkerLimit(source, keygroup)) {
        return 0;
    }
    if (!detail::WriteByteAt(source, entry.position, 0)) {
        return 0;
    }
    if (!detail::SpliceBytes(file, entry.position + kZoneEntryHeader, entry.nameLength, {})) {
        detail::WriteByteAt(source, entry.position, entry.nameLength);
        return 0;
    }
    return 1;
}

int ReplaceZoneName(std::FILE* file, int keygroup, int zone, std::string_view text) {
    const detail::Source source(file);
    if (zone < 1 || zone > kZonesPerKeygroup || CheckZoneName(text) != NameRefusal::None ||
        !detail::IsCountedKeygroup(source, keygroup)) {
        return 0;
    }
    const detail::ZoneEntry entry = detail::LocateZone(source, keygroup, zone);
    if (entry.nameLength == 0) {
        return WriteZoneName(source, keygroup, zone, text);
    }
    const long namePosition = entry.position + kZoneEntryHeader;
    if (entry.nameLength < 0 || entry.listStart < StrayMarkerLimit(source, keygroup) ||
        namePosition + entry.nameLength > FileLength(file) ||
        ChangesPairsAround(source, entry.position, entry.nameLength, text)) {
        return 0;
    }
    if (!detail::WriteByteAt(source, entry.position, static_cast<int>(text.size()))) {
        return 0;
    }
    if (!detail::SpliceBytes(file, namePosition, entry.nameLength, text)) {
        detail::WriteByteAt(source, entry.position, entry.nameLength);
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

namespace {

bool SeekKeygroupRecord(const detail::Source& source, int keygroup) {
    std::FILE* file = source.File();
    if (keygroup < 1) {
        return false;
    }
    const long tagEnd = FindTagEnd(source);
    if (tagEnd < 0) {
        std::fseek(file, 0, SEEK_END);
        return false;
    }
    const long record = tagEnd - kTagLength + kFirstRecordOffset +
                        (static_cast<long>(keygroup) - 1) * kRecordLength;
    return std::fseek(file, record, SEEK_SET) == 0;
}

}  // namespace

bool SeekKeygroupRecord(std::FILE* file, int keygroup) {
    return SeekKeygroupRecord(detail::Source(file), keygroup);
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
    const detail::Source source(file);
    if (zone < 1 || zone > kZonesPerKeygroup || !detail::IsCountedKeygroup(source, keygroup) ||
        !SeekKeygroupRecord(source, keygroup)) {
        return 0;
    }
    const long position = std::ftell(file) + kZoneIndOutByte + (zone - 1);
    return detail::WriteByteAt(source, position, byte) ? 1 : 0;
}

}  // namespace sts
