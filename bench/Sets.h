// The sample sets the benchmarks work on, built with the fixture builder.
#pragma once

#include <functional>
#include <string>

#include "fixtures/SetBuilder.h"
#include "sts/Layout.h"

namespace bench {

// A set of `keygroups` keygroups, each with a tail of `tailLength` zero bytes, whose first
// `filled` hold path(k) in zones 1 and 2 and TailFlag 0x01, as the adder leaves them.
inline fixtures::SetBuilder AdderSet(int keygroups, int filled, std::size_t tailLength,
                                     const std::function<std::string(int)>& path) {
    fixtures::SetBuilder builder;
    for (int k = 1; k <= keygroups; ++k) {
        fixtures::Bytes tail(tailLength, 0);
        if (k <= filled) {
            tail[sts::kTailFlagPosition - 1] = 0x01;
            builder.AddKeygroup({path(k), path(k), "", ""}, tail);
        } else {
            builder.AddKeygroup({}, tail);
        }
    }
    return builder;
}

// Sets the bytes a batch with the dialog's start values and every switch on writes: the three
// header fields and keygroup 1's four ZoneIndOut bytes (the copy of zone 1's name is the
// caller's).
inline fixtures::SetBuilder& WithModifierDefaults(fixtures::SetBuilder& builder) {
    return builder.HeaderByte(sts::kMainVolumeOffset, 0)
        .HeaderByte(sts::kIndOutVolumeOffset, 99)
        .HeaderByte(sts::kMainIndOutOffset, 0)
        .RecordByte(1, sts::kZoneIndOutByte + 0, 0)
        .RecordByte(1, sts::kZoneIndOutByte + 1, 1)
        .RecordByte(1, sts::kZoneIndOutByte + 2, 0)
        .RecordByte(1, sts::kZoneIndOutByte + 3, 0);
}

}  // namespace bench
