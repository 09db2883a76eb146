// A wave's format from its RIFF header: real headers and broken ones, and files read only as far
// as their header.
#include "jobs/WaveHeader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/SystemPath.h"
#include "support/Wave.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using jobs::WaveFormat;
using jobs::WaveHeader;

// Appends the characters alone, with no length and no terminating zero, so a four-letter id takes
// exactly four bytes.
void Put(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Appends the low `width` bytes of the value, lowest first, as RIFF stores its numbers: 0xFFFE
// with width 2 becomes FE FF. Higher bytes are dropped silently, and the width must not pass 4,
// since a shift by 32 or more is undefined for a 32-bit value.
void Number(Bytes& bytes, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A chunk: its id, the size it tells (the body's own unless given) and its body, padded to even.
Bytes Chunk(std::string_view id, const Bytes& body, std::optional<std::uint32_t> told = {}) {
    Bytes chunk;
    Put(chunk, id);
    // A told size replaces only this field and leaves the body alone, so a chunk can claim
    // 0xFFFFFFFF bytes while it holds none.
    Number(chunk, told.value_or(static_cast<std::uint32_t>(body.size())), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    // The pad byte follows the real body and is not counted in the size field: a body of 9 bytes
    // tells 9 but takes 8 + 9 + 1 = 18 bytes in the file.
    if (body.size() % 2 != 0) {
        chunk.push_back(0);
    }
    return chunk;
}

// A "fmt " chunk of PCM (or of WAVE_FORMAT_EXTENSIBLE, 40 bytes long, with `extensible`).
Bytes Fmt(unsigned channels, std::uint32_t rate, unsigned bits, unsigned blockAlign,
          bool extensible = false) {
    Bytes body;
    Number(body, extensible ? 0xFFFE : 1, 2);
    Number(body, channels, 2);
    Number(body, rate, 4);
    // Bytes per second, derived from the other two: 48000 frames of 6 bytes give 288000.
    Number(body, rate * blockAlign, 4);
    Number(body, blockAlign, 2);
    Number(body, bits, 2);
    // The plain body is 16 bytes. The extension adds 2 for its own size field and the 22 which
    // that field tells (2 + 4 + 16), 40 in all, or 48 with the chunk's header.
    if (extensible) {
        Number(body, 22, 2);            // the size of what follows
        Number(body, bits, 2);          // valid bits
        Number(body, 0x3F, 4);          // the speakers
        body.resize(body.size() + 16);  // the sub-format's GUID
    }
    return Chunk("fmt ", body);
}

// Joins the chunks as they are, in the order given, so a case can put data before fmt or leave fmt
// out. The two ids can be replaced to build headers that are to be refused.
Bytes Riff(const std::vector<Bytes>& chunks, std::string_view riff = "RIFF",
           std::string_view form = "WAVE") {
    Bytes wave;
    Put(wave, riff);
    Number(wave, 0, 4);  // not checked
    Put(wave, form);
    for (const Bytes& chunk : chunks) {
        wave.insert(wave.end(), chunk.begin(), chunk.end());
    }
    return wave;
}

// The filler only has to take up room, as the expected results depend on the number of bytes
// alone.
Bytes Data(std::size_t bytes) {
    return Chunk("data", Bytes(bytes, 0x55));
}

// Works on its own copy, so the const bytes of a test case stay whole. A length beyond the end
// would append zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Formats are listed as channels, rate, bits and whole frames, the last being the data size
// divided by the bytes a frame: 60 / 6 = 10, and 5 / 2 = 2. For NeedMore the number is how far the
// next step must see: 12 + 8 = 20 for a first chunk header, 36 for a whole fmt body. The chunk
// past 4 GiB needs 4294967324, which a 32-bit sum would wrap to 28.
TEST(ParseWaveHeader, ReadsTheFormatOfRealHeadersAndSaysWhyOfBrokenOnes) {
    const Bytes list = Chunk("LIST", Bytes(9, 'i'));  // odd: one pad byte follows
    const struct Case {
        const char* why;
        Bytes bytes;
        WaveHeader::Result result;
        WaveFormat format;       // for Read
        std::size_t dataOffset;  // for Read; `needed` for NeedMore
        std::string reason;      // for NotAWave and Malformed
    } cases[] = {
        {"the test suite's small wave",
         ststest::MakeWave("abcd"),
         WaveHeader::Read,
         {1, 44100, 16, 2},
         44,
         ""},
        {"a second of 16-bit stereo",
         ststest::WaveFile(1),
         WaveHeader::Read,
         {2, 44100, 16, 44100},
         44,
         ""},
        {"notes before fmt, padded to even",
         Riff({list, Fmt(2, 48000, 24, 6), Data(60)}),
         WaveHeader::Read,
         {2, 48000, 24, 10},
         12 + 18 + 24 + 8,
         ""},
        {"WAVE_FORMAT_EXTENSIBLE",
         Riff({Fmt(6, 96000, 24, 18, true), Data(54)}),
         WaveHeader::Read,
         {6, 96000, 24, 3},
         12 + 48 + 8,
         ""},
        {"no frames",
         Riff({Fmt(1, 22050, 8, 1), Data(0)}),
         WaveHeader::Read,
         {1, 22050, 8, 0},
         12 + 24 + 8,
         ""},
        {"a part frame is no frame",
         Riff({Fmt(1, 8000, 16, 2), Data(5)}),
         WaveHeader::Read,
         {1, 8000, 16, 2},
         12 + 24 + 8,
         ""},
        {"a second fmt is passed over",
         Riff({Fmt(1, 8000, 16, 2), Fmt(2, 44100, 16, 4), Data(8)}),
         WaveHeader::Read,
         {1, 8000, 16, 4},
         12 + 24 + 24 + 8,
         ""},

        {"nothing yet", {}, WaveHeader::NeedMore, {}, 12, ""},
        {"the RIFF header alone", Riff({}), WaveHeader::NeedMore, {}, 20, ""},
        {"cut inside fmt",
         Cut(Riff({Fmt(2, 44100, 16, 4), Data(4)}), 30),
         WaveHeader::NeedMore,
         {},
         36,
         ""},
        {"cut before data", Riff({Fmt(2, 44100, 16, 4)}), WaveHeader::NeedMore, {}, 44, ""},
        {"a chunk past 4 GiB",
         Riff({Chunk("LIST", {}, 0xFFFFFFFF)}),
         WaveHeader::NeedMore,
         {},
         12 + 8 + 0xFFFFFFFFULL + 1 + 8,
         ""},

        {"a text",
         Bytes{'n', 'o', 't', 'e', 's', ' ', 'o', 'n', ' ', 'k', 'i', 't'},
         WaveHeader::NotAWave,
         {},
         0,
         "it does not begin with a RIFF/WAVE header"},
        {"big-endian RIFX",
         Riff({Fmt(1, 8000, 16, 2), Data(2)}, "RIFX"),
         WaveHeader::NotAWave,
         {},
         0,
         "it does not begin with a RIFF/WAVE header"},
        {"RIFF but AVI",
         Riff({}, "RIFF", "AVI "),
         WaveHeader::NotAWave,
         {},
         0,
         "it does not begin with a RIFF/WAVE header"},
        {"a short fmt",
         Riff({Chunk("fmt ", Bytes(14, 1)), Data(2)}),
         WaveHeader::Malformed,
         {},
         0,
         "its fmt chunk is 14 bytes long, shorter than 16"},
        {"data before fmt",
         Riff({Data(4), Fmt(1, 8000, 16, 2)}),
         WaveHeader::Malformed,
         {},
         0,
         "its data chunk comes before its fmt chunk"},
        {"no channels",
         Riff({Fmt(0, 8000, 16, 2), Data(2)}),
         WaveHeader::Malformed,
         {},
         0,
         "its fmt chunk tells no channels"},
        {"no sample rate",
         Riff({Fmt(1, 0, 16, 2), Data(2)}),
         WaveHeader::Malformed,
         {},
         0,
         "its fmt chunk tells a sample rate of 0"},
        {"no bytes a frame",
         Riff({Fmt(1, 8000, 16, 0), Data(2)}),
         WaveHeader::Malformed,
         {},
         0,
         "its fmt chunk tells 0 bytes a frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const WaveHeader header = jobs::ParseWaveHeader(c.bytes);
        // Ends the whole test at the first wrong result, since the fields compared below have a
        // meaning only for the expected one.
        ASSERT_EQ(header.result, c.result) << header.reason;
        // Checked for every case, so Read and NeedMore must leave the reason empty.
        EXPECT_EQ(header.reason, c.reason);
        if (c.result == WaveHeader::Read) {
            EXPECT_EQ(header.format, c.format);
            EXPECT_EQ(header.dataOffset, c.dataOffset);
            // The bytes up to the audio are all it needs: a reader never reads a byte of it.
            const WaveHeader head = jobs::ParseWaveHeader(Cut(c.bytes, header.dataOffset));
            EXPECT_EQ(head.result, WaveHeader::Read);
            EXPECT_EQ(head.format, c.format);
        } else if (c.result == WaveHeader::NeedMore) {
            EXPECT_EQ(header.needed, c.dataOffset);
        }
    }
}

TEST(ReadWaveFacts, ReadsAFileOnlyAsFarAsItsHeaderAndNeverWaits) {
    fixtures::TempDir dir;
    // Returns the path so that files can be made and named in one step. EXPECT is needed here,
    // because a failing ASSERT returns no value and would not compile in a lambda that returns
    // one.
    const auto write = [&dir](const std::string& name, const Bytes& bytes) {
        EXPECT_TRUE(fixtures::WriteFile(dir.File(name), bytes));
        return dir.File(name);
    };
    const std::string wave = write("kick.wav", ststest::MakeWave("abcdef"));
    const std::string cut = write("cut.wav", Cut(ststest::MakeWave(), 30));
    // The LIST body alone is as long as the limit, so the next chunk starts at least 20 bytes past
    // it. The limit is what must be reported, although there is no fmt chunk either.
    const std::string notes =
        write("notes.wav", Riff({Chunk("LIST", Bytes(jobs::kLongestWaveHeader, 'n')), Data(4)}));
    // Six bytes are fewer than the 12 of a RIFF header, yet the expected reason is the wrong
    // beginning and not an early end.
    const std::string text = write("text.wav", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string empty = write("empty.wav", {});
    const struct Case {
        std::string path;
        jobs::WaveFacts facts;
        std::string problem;
    } cases[] = {
        {wave, {50, WaveFormat{1, 44100, 16, 3}}, ""},
        {cut, {30, std::nullopt}, "it ends inside its header"},
        {notes,
         {static_cast<long long>(fs::file_size(notes)), std::nullopt},
         "its header reaches past its first 1048576 bytes"},
        {text, {6, std::nullopt}, "it does not begin with a RIFF/WAVE header"},
        {empty, {0, std::nullopt}, "it is 0 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string problem;
        // The size is expected even where no format can be told: the cut wave still gives its 30
        // bytes.
        EXPECT_EQ(jobs::ReadWaveFacts(c.path, &problem), c.facts);
        EXPECT_EQ(problem, c.problem);
    }
    std::vector<std::string> tellNothing = {dir.File("gone.wav")};
#ifndef _WIN32
    // 40 GiB that take no room (where files may have holes), nearly all audio: the header is
    // read, never the rest.
    const std::string huge = write("huge.wav", Riff({Fmt(2, 44100, 16, 4), Data(0)}));
    // The data chunk still tells 0 bytes after the file has grown, so 0 frames are expected: they
    // follow from the header, not from the file's size. The LL matters, as 40 << 30 does not fit a
    // 32-bit int.
    fs::resize_file(sts::PathOf(huge), 40LL << 30);
    EXPECT_EQ(jobs::ReadWaveFacts(huge),
              (jobs::WaveFacts{40LL << 30, WaveFormat{2, 44100, 16, 0}}));
    // A FIFO is not opened to wait for a writer.
    ASSERT_EQ(mkfifo(dir.File("fifo.wav").c_str(), 0600), 0);
    // Joins the list only once the FIFO exists; otherwise the path would merely repeat the case of
    // the missing file.
    tellNothing.push_back(dir.File("fifo.wav"));
#endif
    for (const std::string& path : tellNothing) {
        SCOPED_TRACE(path);
        std::string problem;
        // Not even a size is told here, unlike for the broken files above. The problem must be
        // given but its wording is left open.
        EXPECT_EQ(jobs::ReadWaveFacts(path, &problem), jobs::WaveFacts{});
        EXPECT_NE(problem, "");
    }
}

}  // namespace
