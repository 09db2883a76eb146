// The fields of a sample-set file that the suite reads and that jobs may change, named once: what
// reports call them, where each lies, and the difference of two sets field by field.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sts/Layout.h"
#include "sts/SetReport.h"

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

// A field's value in one set: a number (0 to 255) or a name's bytes.
using FieldValue = std::variant<long, std::string>;

// One field whose value differs between two versions of a set. A value the file is too short to
// hold (or, for a keygroup's fields, a keygroup the set does not have) is absent: std::nullopt.
struct FieldChange {
    FieldId field;
    int keygroup = 0;  // 1 to 255 for keygroup and zone fields, 0 for header fields
    int zone = 0;      // 1 to 4 for zone fields, 0 otherwise
    std::optional<FieldValue> before;
    std::optional<FieldValue> after;

    bool operator==(const FieldChange&) const = default;
};

// Every field whose value differs between the reports of two versions of one set, in a stable
// order: the header fields in table order, then keygroup by keygroup (from 1 to the larger of the
// two counts) each zone's ZoneIndOut and ZoneName, zone 1 to 4, and then the keygroup's TailFlag.
// The values are those the reports hold: SetName decoded as `stskit info` shows it, ZoneIndOut
// and TailFlag as the bytes stored, a zone name as its exact bytes. A name whose bytes the file
// cannot hold whole is absent, even where its NameLength can be read. Empty when nothing differs.
std::vector<FieldChange> ChangedFields(const SetReport& before, const SetReport& after);

// The same for two versions of a set given as their bytes (a working copy before and after a
// job's routines ran on it), each read as `stskit info` reads a file. Nothing when either cannot
// be put in a memory stream to be read.
std::optional<std::vector<FieldChange>> ChangedFields(const std::vector<unsigned char>& before,
                                                      const std::vector<unsigned char>& after);

// A name's bytes in double quotes, as `stskit info` shows them: bytes outside printable ASCII,
// the quote and the backslash become \xNN, so the text stays on one line.
std::string QuotedName(std::string_view bytes);

// One change as a line of text, without a line end:
//   MainVolume: 80 -> 90
//   keygroup 1 TailFlag: 0 -> 1
//   keygroup 1 zone 2 ZoneIndOut: 0 -> 1
//   keygroup 1 zone 2 ZoneName: "" -> "C:/Samples/kick.wav"
// An absent value shows as "-", as in `stskit info`.
std::string FormatChange(const FieldChange& change);

}  // namespace sts
