// The library's seam to the system: shortening an open stream, and streams whose bytes are held
// in memory. Everything else in the library is standard C++ over std::FILE*.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

namespace sts {

// Sets the length of the file behind an open, flushed stream (a file's stream or a MemoryStream);
// false when that fails.
bool ResizeStream(std::FILE* file, long length);

// What MemoryBytes leaves the stream's position at: where it stood, or anywhere, for a caller that
// seeks next (which spares two calls on the stream).
enum class AfterAsking { KeepPosition, CallerSeeks };

// The bytes behind a MemoryStream, as they stand once the stream is flushed; null for any other
// stream. For the scans, which then read the bytes where they lie instead of through the stream.
// The stream itself is asked (a stream on a descriptor is not): ask once per routine, not per
// byte. errno is kept; so is the stream's position unless `after` says the caller seeks next, and
// its end-of-file indicator is cleared.
const std::vector<unsigned char>* MemoryBytes(std::FILE* file,
                                              AfterAsking after = AfterAsking::KeepPosition);

// A read-write stream over a copy of some bytes, for running the routines on a working copy of a
// set: what they change stays in memory until the caller takes the bytes. Positioned at 0. Where
// the C library has custom streams (glibc), the stream is one of those, and it tells MemoryBytes
// and ResizeStream that it is a memory stream by what it yields when read at a reserved position
// beyond any set's end; elsewhere it is a temporary file.
class MemoryStream {
public:
    explicit MemoryStream(std::vector<unsigned char> bytes);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // The stream, or null when it could not be made (then nothing can be run on it).
    std::FILE* get() const;

    // The bytes as the routines have left them, after flushing the stream; false when the stream
    // failed, in which case `bytes` is not to be trusted.
    bool Take(std::vector<unsigned char>& bytes);
    // The same bytes where they lie, when the stream keeps them in memory (glibc), valid until the
    // stream is next used; null there when the stream failed, and always elsewhere (then Take).
    const std::vector<unsigned char>* View();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace sts
