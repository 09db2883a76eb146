// The fields of a sample-set file that the suite reads and that jobs may change, named once: what
// reports call them and where each lies.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sts/Layout.h"

namespace sts {

// The fields, in table order: the header fields by offset, then those of each keygroup.
enum class FieldId {
    SetName,
    MainIndOut,
    MainVolume,
    KeygroupCount,
    IndOutVolume,
    ZoneIndOut,
    ZoneName,
    TailFlag
};

// What a field belongs to: the set, one keygroup, or one zone of a keygroup.
enum class FieldScope { Header, Keygroup, Zone };

// A number is one unsigned byte; a name is a run of bytes (SetName: 12 name codes; ZoneName: as
// many bytes as its NameLength says).
enum class FieldKind { Number, Name };

// What a field's offset counts from.
enum class FieldBase {
    File,       // the first byte of the file
    Record,     // byte 0 of the keygroup's parameter record
    ZoneEntry,  // the zone entry's NameLength byte
    Tail,       // the first byte of the keygroup's zone list tail
};

struct Field {
    FieldId id;
    std::string_view name;   // the format's name, as change lines print it: "MainVolume"
    std::string_view key;    // the key of `stskit info --json`: "mainVolume"
    std::string_view label;  // the row or column label of `stskit info`: "main volume"
    FieldScope scope;
    FieldKind kind;
    FieldBase base;
    long offset;  // from the base; for a zone's ZoneIndOut, zone 1's byte (zone z: + z - 1)
    long width;   // in bytes; 0 for ZoneName, whose width is its NameLength
};

// The key under which `stskit info --json` gives a zone's NameLength, beside its name.
inline constexpr std::string_view kNameLengthKey = "length";

// Every field, once, in table order (the order of FieldId).
inline constexpr std::array<Field, 8> kFields = {{
    {FieldId::SetName, "SetName", "setName", "set name", FieldScope::Header, FieldKind::Name,
     FieldBase::File, kSetNameOffset, kSetNameLength},
    {FieldId::MainIndOut, "MainIndOut", "mainIndOut", "main ind out", FieldScope::Header,
     FieldKind::Number, FieldBase::File, kMainIndOutOffset, 1},
    {FieldId::MainVolume, "MainVolume", "mainVolume", "main volume", FieldScope::Header,
     FieldKind::Number, FieldBase::File, kMainVolumeOffset, 1},
    {FieldId::KeygroupCount, "KeygroupCount", "keygroupCount", "keygroup count", FieldScope::Header,
     FieldKind::Number, FieldBase::File, kKeygroupCountOffset, 1},
    {FieldId::IndOutVolume, "IndOutVolume", "indOutVolume", "ind out volume", FieldScope::Header,
     FieldKind::Number, FieldBase::File, kIndOutVolumeOffset, 1},
    {FieldId::ZoneIndOut, "ZoneIndOut", "zoneIndOut", "ind out", FieldScope::Zone,
     FieldKind::Number, FieldBase::Record, kZoneIndOutByte, 1},
    {FieldId::ZoneName, "ZoneName", "name", "zones 1 to 4 (length name)", FieldScope::Zone,
     FieldKind::Name, FieldBase::ZoneEntry, kZoneEntryHeader, 0},
    {FieldId::TailFlag, "TailFlag", "tailFlag", "tail", FieldScope::Keygroup, FieldKind::Number,
     FieldBase::Tail, kTailFlagPosition - 1, 1},
}};

// The table entry of a field.
constexpr const Field& FieldOf(FieldId id) {
    return kFields[static_cast<std::size_t>(id)];
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            if (kFields[i].id != static_cast<FieldId>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "kFields is indexed by FieldId");

// A name's bytes in double quotes, as `stskit info` shows them: bytes outside printable ASCII,
// the quote and the backslash become \xNN, so the text stays on one line.
std::string QuotedName(std::string_view bytes);

}  // namespace sts
