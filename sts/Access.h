// Routines that read and patch a sample-set file in place through an open stream, and one that
// reads every zone name from a set's bytes.
//
// Every stream routine takes the caller's stream first (opened "r+b" or "rb"), starts from an
// absolute position and keeps no state between calls. Keygroups are counted from 1, zones from 1
// to 4. A refused call touches nothing and returns the routine's failure result.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sts {

// Length of the file in bytes, or -1 when it cannot be told. The stream position is kept.
long FileLength(std::FILE* file);

// KeygroupCount (0 to 255), or -1 when the file ends before byte 42.
int ReadKeygroupCount(std::FILE* file);

// Position of the first byte after keygroup k's marker, counting "CW" pairs from the start of the
// file: the tag's "CW" is pair 0, keygroup k's marker is pair k. A pair counts only where its "C"
// begins a scan step, so C,C,W holds no pair and C,W,C,W holds two. Answers the file length when
// there are fewer than k + 1 pairs, and for a negative k.
long FindKeygroup(std::FILE* file, int keygroup);

// 1 when zone z of keygroup k has NameLength 0, else 0. A NameLength past the end of the file
// counts as a name. Refuses (0) k < 1 and z outside 1 to 4; answers any k >= 1 from the file.
int ZoneNameIsEmpty(std::FILE* file, int keygroup, int zone);

// The name bytes of zone z of keygroup k, NUL bytes included; empty for an empty zone, and for
// k < 1 or z outside 1 to 4. A name cut short by the end of the file yields the bytes present.
std::string ReadZoneName(std::FILE* file, int keygroup, int zone);

// A zone and its name as ReadZoneName reads it.
struct NamedZone {
    int keygroup;
    int zone;
    std::string name;
};

// Every zone of keygroups 1 to KeygroupCount whose name ReadZoneName reads as not empty, in the
// order of keygroup and zone, with that name: what calling ReadZoneName on each gives, read from
// the set's bytes with one scan for the markers.
std::vector<NamedZone> ReadZoneNames(const unsigned char* bytes, std::size_t size);

// Inserts text at position, moving the rest of the file back through a temporary file. 1 when
// done: the file is then exactly text.size() bytes longer and the stream stands at its end.
// 0 when the position lies outside 0 to the file length, or when anything fails; the file then
// holds exactly its former bytes.
int InsertText(std::FILE* file, long position, std::string_view text);

// Stores text as the name of the empty zone z of keygroup k: writes its length over NameLength
// and inserts it after ZoneData. 1 when stored; 0, with the file as it was, when the zone holds a
// name, k lies outside 1 to KeygroupCount, z outside 1 to 4, the text is longer than 255 bytes,
// when it contains "CW" or would make or break a "CW" pair with the bytes around it (either would
// renumber every later keygroup), when the keygroup's list begins where a stray "CW" put it:
// before the end of the header and the parameter records, or inside the previous keygroup's zone
// entries; or when the insertion fails.
int WriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text);

// 1 when WriteZoneName would store text as zone z's name of keygroup k, 0 when it would refuse;
// writes nothing. A caller that asked first can tell a write that failed from a refusal.
int CanWriteZoneName(std::FILE* file, int keygroup, int zone, std::string_view text);

// Takes zone z's name out of keygroup k and sets its NameLength to 0: what WriteZoneName stored is
// removed and the rest of the file moves forward. 1 when done or the zone is already empty; 0,
// with the file as it was, when k lies outside 1 to KeygroupCount, z outside 1 to 4, the entry
// lies beyond the end of the file, the keygroup's list begins where a stray "CW" put it (as for
// WriteZoneName), or the removal fails.
int ClearZoneName(std::FILE* file, int keygroup, int zone);

// Stores text as the name of zone z of keygroup k in place of the name it holds (an empty zone
// gets it as WriteZoneName stores it): NameLength becomes the new length and the old name's bytes
// are replaced. 1 when stored; 0, with the file as it was, when k lies outside 1 to
// KeygroupCount, z outside 1 to 4, the text is empty, longer than 255 bytes, contains "CW" or
// would make or break a "CW" pair with the bytes around it, the keygroup's list begins where a
// stray "CW" put it, the name runs past the end of the file, or the replacement fails.
int ReplaceZoneName(std::FILE* file, int keygroup, int zone, std::string_view text);

// Where the parameter records end: the first "CWDT" tag's offset + 32 + KeygroupCount * 192.
// Nothing for a file without the tag. Every keygroup marker of a well-formed set lies after it.
std::optional<long> ParameterAreaEnd(std::FILE* file);

// Header setters: write the low eight bits of value (-1 becomes 0xFF) at MainVolume (23),
// IndOutVolume (70) or MainIndOut (22). The byte written (0 to 255), or -1 when the write fails
// or the byte lies beyond the end of the file.
int SetMainVolume(std::FILE* file, int value);
int SetIndOutVolume(std::FILE* file, int value);
int SetMainIndOut(std::FILE* file, int value);

// Finds the first "CWDT" and leaves the stream at byte 0 of keygroup k's parameter record
// (tag offset + 32 + (k - 1) * 192). True when the tag was found; without one the stream stands at
// the end of the file. Refuses k < 1 (false, stream untouched).
bool SeekKeygroupRecord(std::FILE* file, int keygroup);

// Writes ZoneIndOut of zone z in keygroup k's parameter record: output numbers 1 to 13 are
// stored as 0 to 12, 255 as 255. 1 when written. 0, with nothing written, for any other output
// number, a k outside 1 to KeygroupCount, a z outside 1 to 4, a file without the tag, a record
// byte beyond the end of the file, or a write that fails.
int SetZoneIndOut(std::FILE* file, int keygroup, int zone, int output);

}  // namespace sts
