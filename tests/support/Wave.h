// A small wave file built in code, for the jobs that copy waves (collect): the RIFF/WAVE header, a
// "fmt " chunk of 16-bit mono PCM at 44100 Hz and a "data" chunk holding the given bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "fixtures/SetBuilder.h"

namespace ststest {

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
