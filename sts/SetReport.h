// What `stskit info` reads from one sample-set file: header fields, keygroups and problems.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sts/SetName.h"

namespace sts {

// One zone entry. A value the file is too short to hold is left empty (std::nullopt).
struct ZoneReport {
    std::optional<int> length;        // NameLength
    std::optional<std::string> name;  // the name bytes, NUL bytes included
};

struct KeygroupReport {
    int number = 0;
    std::optional<long> zoneList;                  // position after the marker (FindKeygroup)
    std::array<std::optional<int>, 4> zoneIndOut;  // record bytes 136 to 139
    std::array<ZoneReport, 4> zones;
    std::optional<bool> empty;
    std::optional<int> tailFlag;  // second byte of the zone list tail
};

struct SetReport {
    std::string path;
    std::optional<long> length;
    std::optional<std::string> setName;  // decoded, trailing blanks dropped
    std::optional<int> mainIndOut;
    std::optional<int> mainVolume;
    std::optional<int> keygroupCount;
    std::optional<int> indOutVolume;
    std::optional<long> tagOffset;
    std::vector<KeygroupReport> keygroups;  // 1 to KeygroupCount
    std::vector<std::string> problems;      // each a sentence
};

// Reads the report of an open file (opened "rb"); the file is only read.
SetReport ReadSetReport(std::FILE* file, const std::string& path);

// Opens path "rb" and reads its report. Empty, with the reason in `error`, when the file cannot
// be opened or is not a regular file.
std::optional<SetReport> ReadSetReport(const std::string& path, std::string& error);

}  // namespace sts
