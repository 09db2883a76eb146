// Reads the report of `stskit info` from a sample-set file, through the sts routines where they
// answer and by plain byte reads at the layout's offsets where none does.
#include "sts/SetReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "sts/Access.h"
#include "sts/File.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"
#include "sts/SystemPath.h"

namespace sts {
namespace {

// The byte at position (0 to 255), or nothing when the file is too short to hold it.
std::optional<int> ByteAt(std::FILE* file, long length, long position) {
    if (position < 0 || position >= length || std::fseek(file, position, SEEK_SET) != 0) {
        return std::nullopt;
    }
    const int byte = std::fgetc(file);
    if (byte == EOF) {
        return std::nullopt;
    }
    return byte;
}

// "keygroup 4" or "keygroups 4 and later", for the keygroups from `first` on of `count`.
std::string KeygroupsFrom(int first, int count) {
    if (first >= count) {
        return "keygroup " + std::to_string(first);
    }
    return "keygroups " + std::to_string(first) + " and later";
}

// "keygroup 4" or "keygroups 4 to 6".
std::string KeygroupRange(int first, int last) {
    if (first == last) {
        return "keygroup " + std::to_string(first);
    }
    return "keygroups " + std::to_string(first) + " to " + std::to_string(last);
}

// Walks the four zone entries of a keygroup whose list begins at zoneList. Answers the position
// right after zone 4's entry, or nothing when an entry reaches past the end of the file.
std::optional<long> ReadZones(std::FILE* file, long length, KeygroupReport& keygroup) {
    long position = *keygroup.zoneList;
    bool readable = true;
    for (int zone = 1; zone <= sts::kZonesPerKeygroup; ++zone) {
        ZoneReport& report = keygroup.zones[static_cast<std::size_t>(zone - 1)];
        const std::optional<int> nameLength =
            readable ? ByteAt(file, length, position) : std::nullopt;
        if (!nameLength) {
            readable = false;
            continue;
        }
        report.length = nameLength;
        const long next = position + sts::kZoneEntryHeader + *nameLength;
        if (next <= length) {
            std::string name = sts::ReadZoneName(file, keygroup.number, zone);
            if (name.size() == static_cast<std::size_t>(*nameLength)) {
                report.name = std::move(name);
            }
        }
        position = next;
    }
    if (!readable || position > length) {
        return std::nullopt;
    }
    return position;
}

std::optional<bool> IsEmpty(std::FILE* file, const KeygroupReport& keygroup) {
    bool allKnown = true;
    for (const ZoneReport& zone : keygroup.zones) {
        if (zone.length && *zone.length != 0) {
            return false;
        }
        allKnown = allKnown && zone.length.has_value();
    }
    if (!allKnown) {
        return std::nullopt;
    }
    return sts::KeygroupIsEmpty(file, keygroup.number) == 1;
}

}  // namespace

SetReport ReadSetReport(std::FILE* file, const std::string& path) {
    SetReport report;
    report.path = path;
    const long fileLength = sts::FileLength(file);
    if (fileLength >= 0) {
        report.length = fileLength;
    }
    const long length = std::max(fileLength, 0L);

    if (length >= sts::kSetNameOffset + sts::kSetNameLength) {
        std::string codes(static_cast<std::size_t>(sts::kSetNameLength), '\0');
        if (std::fseek(file, sts::kSetNameOffset, SEEK_SET) == 0 &&
            std::fread(codes.data(), 1, codes.size(), file) == codes.size()) {
            report.setName = DecodeSetName(codes);
        }
    }
    report.mainIndOut = ByteAt(file, length, sts::kMainIndOutOffset);
    report.mainVolume = ByteAt(file, length, sts::kMainVolumeOffset);
    report.keygroupCount = ByteAt(file, length, sts::kKeygroupCountOffset);
    report.indOutVolume = ByteAt(file, length, sts::kIndOutVolumeOffset);
    if (length > 0 && sts::SeekKeygroupRecord(file, 1)) {
        report.tagOffset = std::ftell(file) - sts::kFirstRecordOffset;
    } else {
        report.problems.push_back(
            "The file has no \"CWDT\" tag, so its keygroup parameter records cannot be found.");
    }

    const int count = report.keygroupCount.value_or(0);
    // The parameter records end here; every marker must lie at or after it.
    const std::optional<long> parameterEnd =
        report.tagOffset ? sts::ParameterAreaEnd(file) : std::nullopt;
    std::optional<long> previousEntriesEnd;
    int markers = 0;
    for (int number = 1; number <= count; ++number) {
        KeygroupReport keygroup;
        keygroup.number = number;
        if (report.tagOffset) {
            const long record =
                *report.tagOffset + sts::kFirstRecordOffset + (number - 1) * sts::kRecordLength;
            for (int zone = 1; zone <= sts::kZonesPerKeygroup; ++zone) {
                keygroup.zoneIndOut[static_cast<std::size_t>(zone - 1)] =
                    ByteAt(file, length, record + sts::kZoneIndOutByte + zone - 1);
            }
        }
        const long zoneList = sts::FindKeygroup(file, number);
        std::optional<long> entriesEnd;
        if (zoneList < length) {
            ++markers;
            keygroup.zoneList = zoneList;
            entriesEnd = ReadZones(file, length, keygroup);
            keygroup.empty = IsEmpty(file, keygroup);
            if (entriesEnd) {
                keygroup.tailFlag = ByteAt(file, length, *entriesEnd + sts::kTailFlagPosition - 1);
            }

            const long marker = zoneList - sts::kMarkerLength;
            if (parameterEnd && marker < *parameterEnd) {
                report.problems.push_back(
                    "Keygroup " + std::to_string(number) +
                    "'s marker lies before the end of the parameter area: a stray \"CW\" shifts "
                    "the numbering of " +
                    KeygroupsFrom(number, count) + ".");
            } else if (number > 1 && report.keygroups.back().zoneList &&
                       (!previousEntriesEnd || marker < *previousEntriesEnd)) {
                // Without an end the previous keygroup's entries run past the end of the file,
                // so this marker lies among them.
                report.problems.push_back("Keygroup " + std::to_string(number) +
                                          "'s marker lies inside keygroup " +
                                          std::to_string(number - 1) +
                                          "'s zone entries: a stray \"CW\" shifts the numbering "
                                          "of " +
                                          KeygroupsFrom(number, count) + ".");
            }
        }
        previousEntriesEnd = entriesEnd;
        report.keygroups.push_back(std::move(keygroup));
    }
    if (markers < count) {
        report.problems.push_back("The keygroup count is " + std::to_string(count) +
                                  " but the file holds markers for only " +
                                  std::to_string(markers) + ": " +
                                  KeygroupRange(markers + 1, count) + " cannot be found.");
    }
    return report;
}

std::optional<SetReport> ReadSetReport(const std::string& path, std::string& error) {
    std::error_code code;
    if (std::filesystem::is_directory(PathOf(path), code)) {
        error = "cannot read \"" + path + "\": it is a folder";
        return std::nullopt;
    }
    // A FIFO or a device would be waited on, or read for ever.
    if (std::filesystem::exists(PathOf(path), code) &&
        !std::filesystem::is_regular_file(PathOf(path), code)) {
        error = "cannot read \"" + path + "\": it is not a regular file";
        return std::nullopt;
    }
    const File file = File::Open(path, "rb");
    if (!file) {
        error = "cannot open \"" + path + "\": " + std::strerror(errno);
        return std::nullopt;
    }
    return ReadSetReport(file.get(), path);
}

}  // namespace sts
