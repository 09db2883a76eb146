// A set whose bytes that Valdry's batch may write all start as one sentinel value, so that a test
// sees which of them a job changed and which it left alone.
#pragma once

#include <cstdint>

#include "fixtures/SetBuilder.h"
#include "sts/Layout.h"

namespace ststest {

// Sets MainIndOut, MainVolume and IndOutVolume, and the four ZoneIndOut bytes of the records of
// keygroups 1 to `keygroups`, to `sentinel`. Answers the builder.
inline fixtures::SetBuilder& MarkModifierBytes(fixtures::SetBuilder& builder, std::uint8_t sentinel,
                                               int keygroups = 1) {
    builder.HeaderByte(sts::kMainIndOutOffset, sentinel)
        .HeaderByte(sts::kMainVolumeOffset, sentinel)
        .HeaderByte(sts::kIndOutVolumeOffset, sentinel);
    for (int keygroup = 1; keygroup <= keygroups; ++keygroup) {
        for (int zone = 0; zone < sts::kZonesPerKeygroup; ++zone) {
            builder.RecordByte(keygroup, sts::kZoneIndOutByte + zone, sentinel);
        }
    }
    return builder;
}

}  // namespace ststest
