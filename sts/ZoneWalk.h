// Internal to the library: small stream helpers and the walk over a keygroup's zone entries.
#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "sts/Stream.h"

namespace sts::detail {

// The stream a routine was given and, when it is a memory stream, the bytes behind it, which the
// scans then read where they lie. A routine makes one when it starts and hands it to the helpers
// it calls, so that it asks what the stream is at most once: at its first scan, since a few byte
// reads cost less through the stream than the asking does.
class Source {
public:
    explicit Source(std::FILE* stream) : m_file(stream) {}

    std::FILE* File() const { return m_file; }

    // The bytes behind a memory stream, asked for at the first call; null for any other stream.
    // After the first call the stream's position is anywhere: the caller seeks next.
    const std::vector<unsigned char>* Bytes() const {
        if (!m_asked) {
            m_bytes = MemoryBytes(m_file, AfterAsking::CallerSeeks);
            m_asked = true;
        }
        return m_bytes;
    }

    // The bytes if they have been asked for already, else null.
    const std::vector<unsigned char>* KnownBytes() const { return m_bytes; }

private:
    std::FILE* m_file;
    mutable bool m_asked = false;
    mutable const std::vector<unsigned char>* m_bytes = nullptr;
};

// The byte at an absolute position (0 to 255), or -1 past the end of the file or on error.
int ByteAt(const Source& source, long position);

// Overwrites one existing byte and flushes it; false when it lies beyond the end or fails.
bool WriteByteAt(const Source& source, long position, int value);

// FindKeygroup on a source.
long FindKeygroup(const Source& source, int keygroup);

// KeygroupCount (0 to 255), or -1 when the file ends before it.
int ReadKeygroupCount(const Source& source);

// ParameterAreaEnd on a source.
std::optional<long> ParameterAreaEnd(const Source& source);

// One zone entry as the walk finds it: where its NameLength byte stands and what it holds
// (-1 when it lies beyond the end of the file).
struct ZoneEntry {
    long listStart;  // where the keygroup's zone name list begins
    long position;
    int nameLength;
};

// Walks keygroup k's zone name list from its marker over zones 1 to `zone`, stepping over each
// entry's NameLength, ZoneData and name, and answers zone `zone`'s entry. Once a NameLength lies
// beyond the end of the file, every later one does too.
ZoneEntry LocateZone(const Source& source, int keygroup, int zone);

// Position of the first byte of keygroup k's zone list tail, or -1 when a NameLength of the walk
// over the four zones cannot be read.
long LocateTail(const Source& source, int keygroup);

// True when k names a keygroup the count byte promises: 1 to KeygroupCount.
bool IsCountedKeygroup(const Source& source, int keygroup);

}  // namespace sts::detail
