// Real wave files built in code: a second of a tone, for the tests that hand the jobs a file that
// is no sample set, and a small wave of given bytes, for the jobs that copy waves (collect).
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "fixtures/SetBuilder.h"

namespace ststest {

// `seconds` of a 440 Hz tone, 16-bit stereo PCM at 44100 Hz: "RIFF", the chunk size, "WAVE", the
// 16-byte "fmt " chunk and the "data" chunk. One second is 44 + 176400 bytes, and its byte 42 (in
// the data chunk's size) is 2, not 0: a keygroup count to a job that reads it as a set.
inline fixtures::Bytes WaveFile(unsigned seconds = 1) {
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint16_t kChannels = 2;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kFrameBytes = kChannels * kBits / 8;
    const std::uint32_t frames = kRate * seconds;
    const std::uint32_t dataBytes = frames * kFrameBytes;
    constexpr std::uint32_t kHeaderBytes = 44;
    fixtures::Bytes wave;
    wave.reserve(kHeaderBytes + dataBytes);
    const auto text = [&wave](const char* id) {
        for (int i = 0; i < 4; ++i) {
            wave.push_back(static_cast<std::uint8_t>(id[i]));
        }
    };
    const auto le = [&wave](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wave.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    text("RIFF");
    le(kHeaderBytes - 8 + dataBytes, 4);  // the RIFF chunk: all but its id and size
    text("WAVE");
    text("fmt ");
    le(16, 4);
    le(1, 2);  // PCM
    le(kChannels, 2);
    le(kRate, 4);
    le(kRate * kFrameBytes, 4);
    le(kFrameBytes, 2);
    le(kBits, 2);
    text("data");
    le(dataBytes, 4);
    const double step = 2 * 3.14159265358979 * 440 / kRate;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const auto sample = static_cast<std::int16_t>(std::lround(12000 * std::sin(step * frame)));
        for (int channel = 0; channel < kChannels; ++channel) {
            le(static_cast<std::uint16_t>(sample), 2);
        }
    }
    return wave;
}

// A small wave: the RIFF/WAVE header, a "fmt " chunk of 16-bit mono PCM at 44100 Hz and a
// "data" chunk holding the given bytes.
// `samples` are the data chunk's bytes, so that two waves built from other bytes differ.
inline fixtures::Bytes MakeWave(std::string_view samples = std::string_view("\0\0\0\0", 4)) {
    fixtures::Bytes wave;
    const auto text = [&wave](std::string_view tag) {
        wave.insert(wave.end(), tag.begin(), tag.end());
    };
    const auto number = [&wave](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wave.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    const auto size = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t padded = size + (size % 2);  // a chunk of odd length is padded
    text("RIFF");
    number(4 + 8 + 16 + 8 + padded, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);          // PCM
    number(1, 2);          // one channel
    number(44100, 4);      // frames a second
    number(44100 * 2, 4);  // bytes a second
    number(2, 2);          // bytes a frame
    number(16, 2);         // bits a sample
    text("data");
    number(size, 4);
    text(samples);
    if (padded != size) {
        wave.push_back(0);
    }
    return wave;
}

}  // namespace ststest
