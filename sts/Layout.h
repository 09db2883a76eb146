// Byte layout of a sample-set (.sts) file: every offset, width and code the suite uses.
#pragma once

namespace sts {

// --- Header: fixed offsets from the first byte of the file -------------------------------------

inline constexpr long kSetNameOffset = 3;  // SetName: 12 sampler name codes, no terminator
inline constexpr long kSetNameLength = 12;
inline constexpr long kMainIndOutOffset = 22;     // MainIndOut: 0xFF or 0 to 13
inline constexpr long kMainVolumeOffset = 23;     // MainVolume: 0 to 99
inline constexpr long kKeygroupCountOffset = 42;  // KeygroupCount: 0 means no keygroups
inline constexpr long kIndOutVolumeOffset = 70;   // IndOutVolume: 0 to 99

// The largest file taken for a set. The largest set the format can describe (255 keygroups, each
// with a 192-byte record and four 255-byte zone names) is well under 1 MiB; anything past this
// bound is refused by its size, without being read.
inline constexpr long long kLargestSetBytes = 16LL * 1024 * 1024;

// --- Sampler name code: one byte per character of SetName --------------------------------------

inline constexpr unsigned char kNameCodeFirstDigit = 0;    // '0' to '9' are 0 to 9
inline constexpr unsigned char kNameCodeBlank = 10;        // also fills a short name up to 12
inline constexpr unsigned char kNameCodeFirstLetter = 11;  // 'A' to 'Z' are 11 to 36
inline constexpr unsigned char kNameCodeLastLetter = 36;

// --- Parameter area: found by the first "CWDT" in the file -------------------------------------

inline constexpr char kTag[] = "CWDT";  // 0x43 0x57 0x44 0x54; its "CW" is marker pair 0
inline constexpr long kTagLength = 4;
inline constexpr long kTagSkip = 28;  // bytes after the tag that nothing interprets
// Keygroup k's parameter record starts at tag offset + kFirstRecordOffset + (k - 1) *
// kRecordLength.
inline constexpr long kFirstRecordOffset = kTagLength + kTagSkip;
inline constexpr long kRecordLength = 192;
// ZoneIndOut of zone z (1 to 4) is record byte kZoneIndOutByte + z - 1 (136 to 139).
inline constexpr long kZoneIndOutByte = 136;
inline constexpr int kZoneIndOutUnassigned =
    255;  // stored unchanged; outputs 1 to 13 store 0 to 12
inline constexpr int kMaxZoneOutput = 13;

// --- Zone-list area: keygroup k's list follows the (k + 1)-th counted "CW" ----------------------

inline constexpr unsigned char kMarkerFirst = 'C';
inline constexpr unsigned char kMarkerSecond = 'W';
inline constexpr long kMarkerLength = 2;

inline constexpr int kZonesPerKeygroup = 4;
// A zone entry: NameLength (1 byte, 0 = empty zone), ZoneData (3 bytes, not interpreted),
// then NameLength bytes of ZoneName (the sample's path, no terminator).
inline constexpr long kNameLengthBytes = 1;
inline constexpr long kZoneDataLength = 3;
inline constexpr long kZoneEntryHeader = kNameLengthBytes + kZoneDataLength;
inline constexpr long kMaxNameLength = 255;  // the most NameLength can hold

// Zone list tail: the bytes after zone 4's entry, addressed from 1. Byte 2 is TailFlag.
inline constexpr int kTailFlagPosition = 2;
inline constexpr int kTailModeClear = 2;  // SetTailFlag mode that stores 0x00
inline constexpr int kTailModeSet = 3;    // SetTailFlag mode that stores 0x01

// --- The template that new sets are made from ---------------------------------------------------

// The template is copied by position, never by its length bytes: keygroup 1's marker must stand
// at 384-385 and its zone 1 and zone 2 names must be exactly 23 bytes each.
inline constexpr long kTemplateMarkerOffset = 384;
inline constexpr long kTemplateZone1 = 386;       // zone 1 NameLength
inline constexpr long kTemplateNameLength = 23;   // template's own zone 1 and zone 2 names
inline constexpr long kTemplateZone2 = 413;       // zone 2 NameLength
inline constexpr long kTemplateRestOffset = 440;  // zone 3's entry onwards
inline constexpr long kTemplateRestLength = 102;  // 440 to 541
inline constexpr long kTemplateLength = 542;      // bytes read from the template
inline constexpr long kCreatedFixedLength = 496;  // a created set is 496 + 2 * L bytes

}  // namespace sts
