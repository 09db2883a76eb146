// Reading a wave's format from its RIFF header, never its audio.
#include "jobs/WaveHeader.h"

#include <algorithm>

#include "store/Reads.h"

namespace jobs {
namespace {

// Finds a wave's format by walking the chunks in as much of the file's start as is at hand.
// ParseWaveHeader keeps nothing between calls: it starts again from the first byte and either
// settles the matter or tells the total length it needs. ReadWaveFacts turns that length into the
// bytes still missing for store::ReadFileHead, then parses what was read once more to get the
// format or the reason there is none.
constexpr char kRiff[] = "RIFF";
constexpr char kWave[] = "WAVE";
constexpr std::size_t kWaveIdOffset = 8;
constexpr char kFmtId[] = "fmt ";
constexpr char kDataId[] = "data";
constexpr std::size_t kIdLength = 4;
constexpr std::size_t kSizeOffset = 4;  // in a chunk's header

// Goes from the highest byte down: the bytes 44 AC at width 2 give 0xAC44, which is 44100. The
// caller must have checked that at + width lies within bytes.
std::uint32_t Little(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Whether the bytes at hand agree with `id` at `at`, as far as they reach.
bool Agrees(const std::vector<unsigned char>& bytes, std::size_t at, const char* id) {
    for (std::size_t i = 0; i < kIdLength && at + i < bytes.size(); ++i) {
        if (bytes[at + i] != static_cast<unsigned char>(id[i])) {
            return false;
        }
    }
    return true;
}

// Unlike Agrees, this needs all four bytes of the id to be there.
bool Holds(const std::vector<unsigned char>& bytes, std::size_t at, const char* id) {
    return at + kIdLength <= bytes.size() && Agrees(bytes, at, id);
}

WaveHeader Told(WaveHeader::Result result, std::string reason) {
    WaveHeader header;
    header.result = result;
    header.reason = std::move(reason);
    return header;
}

WaveHeader NeedMore(std::uint64_t needed) {
    WaveHeader header;
    header.result = WaveHeader::NeedMore;
    // A size no file reaches stays one: it is past every limit a reader sets.
    header.needed = static_cast<std::size_t>(
        std::min<std::uint64_t>(needed, static_cast<std::uint64_t>(SIZE_MAX)));
    return header;
}

}  // namespace

WaveHeader ParseWaveHeader(const std::vector<unsigned char>& bytes) {
    // Missing bytes count as agreeing, so an empty or cut-off start asks for more below instead of
    // being called no wave.
    if (!Agrees(bytes, 0, kRiff) || !Agrees(bytes, kWaveIdOffset, kWave)) {
        return Told(WaveHeader::NotAWave, "it does not begin with a RIFF/WAVE header");
    }
    if (bytes.size() < kRiffHeaderLength) {
        return NeedMore(kRiffHeaderLength);
    }
    std::optional<WaveFormat> format;
    unsigned blockAlign = 0;
    // 64 bits: a chunk's size added to its place never wraps around.
    for (std::uint64_t at = kRiffHeaderLength;;) {
        // The whole chunk header must be at hand before its id and size are read, as Little checks
        // no bounds. Right after the 12-byte RIFF header this asks for 20 bytes.
        if (at + kChunkHeaderLength > bytes.size()) {
            return NeedMore(at + kChunkHeaderLength);
        }
        const auto chunk = static_cast<std::size_t>(at);
        const std::uint32_t size = Little(bytes, chunk + kSizeOffset, 4);
        const std::size_t body = chunk + kChunkHeaderLength;
        if (Holds(bytes, chunk, kDataId)) {
            // Without a format blockAlign is still 0, and the division below would be by zero.
            if (!format) {
                return Told(WaveHeader::Malformed, "its data chunk comes before its fmt chunk");
            }
            WaveHeader header;
            header.result = WaveHeader::Read;
            // Rounds down to whole frames: 1002 bytes at 4 bytes a frame are 250. The size is the
            // header's word, not compared with the file's length.
            format->frames = size / blockAlign;
            header.format = *format;
            header.dataOffset = body;
            return header;
        }
        // The first fmt chunk counts; a later one is passed over like any other chunk.
        if (Holds(bytes, chunk, kFmtId) && !format) {
            if (size < kFmtLength) {
                return Told(WaveHeader::Malformed, "its fmt chunk is " + std::to_string(size) +
                                                       " bytes long, shorter than " +
                                                       std::to_string(kFmtLength));
            }
            // Only the first 16 bytes are needed here, even when the chunk's own size is larger.
            if (body + kFmtLength > bytes.size()) {
                return NeedMore(body + kFmtLength);
            }
            WaveFormat read;
            read.channels = Little(bytes, body + kFmtChannelsOffset, 2);
            read.sampleRate = Little(bytes, body + kFmtSampleRateOffset, 4);
            read.bitsPerSample = Little(bytes, body + kFmtBitsOffset, 2);
            blockAlign = Little(bytes, body + kFmtBlockAlignOffset, 2);
            if (read.channels == 0 || read.sampleRate == 0 || blockAlign == 0) {
                return Told(WaveHeader::Malformed,
                            read.channels == 0     ? "its fmt chunk tells no channels"
                            : read.sampleRate == 0 ? "its fmt chunk tells a sample rate of 0"
                                                   : "its fmt chunk tells 0 bytes a frame");
            }
            format = read;
        }
        // A chunk at 12 with size 5 has its body at 20 and the next chunk at 26, pad byte
        // included. The place may lie past the bytes at hand; the check at the top of the loop
        // then asks for them.
        at = body + std::uint64_t{size} + (size % 2);
    }
}

WaveFacts ReadWaveFacts(const std::string& path, std::string* problem) {
    const store::FileStart start =
        store::ReadFileHead(path, kLongestWaveHeader, [](const std::vector<unsigned char>& sofar) {
            // The needed length counts from the start of the file: 20 needed with 12 at hand gives
            // 8 more. A header that is settled, either way, gives 0.
            const WaveHeader header = ParseWaveHeader(sofar);
            // A header that reaches past the limit is not read towards it.
            return header.result == WaveHeader::NeedMore && header.needed <= kLongestWaveHeader
                       ? header.needed - sofar.size()
                       : std::size_t{0};
        });
    WaveFacts facts;
    std::string why;
    // A file that is too short still has a known size, though its format stays unknown.
    if (start.end == store::FileStart::Read || start.end == store::FileStart::TooShort) {
        facts.size = start.stamp.size;
    }
    if (start.end != store::FileStart::Read) {
        why = start.reason;
    } else if (const WaveHeader header = ParseWaveHeader(start.bytes);
               header.result == WaveHeader::Read) {
        facts.format = header.format;
    } else if (header.result == WaveHeader::NeedMore) {
        why = header.needed > kLongestWaveHeader ? "its header reaches past its first " +
                                                       std::to_string(kLongestWaveHeader) + " bytes"
                                                 : "it ends inside its header";
    } else {
        why = header.reason;
    }
    // The reason is empty when the format was read, so an older text in problem is cleared.
    if (problem != nullptr) {
        *problem = why;
    }
    return facts;
}

}  // namespace jobs
