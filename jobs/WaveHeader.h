// What a wave file's RIFF header tells of it without its audio: channels, sample rate, bits per
// sample and length in frames, from the "fmt " chunk and the "data" chunk's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jobs {

// The RIFF/WAVE layout: "RIFF", the 4-byte size of what follows, "WAVE", then chunks, each an id
// of 4 bytes, a 4-byte little-endian size and that many bytes, and one pad byte after an odd size.
inline constexpr std::size_t kRiffHeaderLength = 12;
inline constexpr std::size_t kChunkHeaderLength = 8;
// The "fmt " chunk: format tag (2 bytes), channels (2), frames a second (4), bytes a second (4),
// bytes a frame (2), bits a sample (2); WAVE_FORMAT_EXTENSIBLE adds more after these 16.
inline constexpr std::size_t kFmtLength = 16;
inline constexpr std::size_t kFmtChannelsOffset = 2;
inline constexpr std::size_t kFmtSampleRateOffset = 4;
inline constexpr std::size_t kFmtBlockAlignOffset = 12;
inline constexpr std::size_t kFmtBitsOffset = 14;
// How far into a file the header may reach: chunks of notes or pictures before "data" are read
// through (only the audio is never read), up to this much.
inline constexpr std::size_t kLongestWaveHeader = 1 << 20;

// A wave's format as its header tells it.
struct WaveFormat {
    unsigned channels = 0;
    std::uint32_t sampleRate = 0;
    unsigned bitsPerSample = 0;
    std::uint64_t frames = 0;  // the data chunk's size over the bytes a frame
    bool operator==(const WaveFormat&) const = default;
};

// What a RIFF/WAVE header holds, or why it tells no format.
struct WaveHeader {
    enum Result {
        Read,       // `format` holds the format; the audio begins at `dataOffset`
        NeedMore,   // the bytes end inside the header: `needed` bytes from the start go on
        NotAWave,   // no "RIFF" and "WAVE" at the start
        Malformed,  // a wave whose header tells no format: see `reason`
    };
    Result result = NotAWave;
    WaveFormat format;
    std::size_t dataOffset = 0;
    std::size_t needed = 0;
    std::string reason;  // for NotAWave and Malformed, in words to show after the file's name
};

// Reads the header at the start of a wave file's bytes (as many as are at hand): the "fmt " chunk
// for the channels, sample rate and bits, the "data" chunk's size for the frames; every other
// chunk before "data" is passed over, and nothing of the data chunk's body is looked at. A
// "data" chunk before "fmt ", a "fmt " shorter than 16 bytes, or one telling no channels or no
// bytes a frame is Malformed.
WaveHeader ParseWaveHeader(const std::vector<unsigned char>& bytes);

// What is known of a wave without its audio: its length in bytes and its format. Either may be
// unknown (a file that cannot be read, one that is no wave).
struct WaveFacts {
    std::optional<long long> size;
    std::optional<WaveFormat> format;
    bool operator==(const WaveFacts&) const = default;
};

// The facts of the file at path, reading its header and never its audio: only as far as the
// data chunk's header, never waiting on a FIFO or a device, never past kLongestWaveHeader. A file
// that is there but tells no format gets its size alone, and `problem` (when given) the reason,
// as ParseWaveHeader words it or as the system gave it.
WaveFacts ReadWaveFacts(const std::string& path, std::string* problem = nullptr);

}  // namespace jobs
