// The check that a file is a sample set: a size a set can have, no wave header, the tag and the
// keygroups' parameter records inside the file.
#include "sts/SetCheck.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "sts/Layout.h"

namespace sts {
namespace {

constexpr long long kBytesPerMiB = 1024LL * 1024;
constexpr std::string_view kRiffId = "RIFF";  // bytes 0 to 3 of a wave file
constexpr std::string_view kWaveId = "WAVE";  // bytes 8 to 11, after the RIFF chunk's size
constexpr std::size_t kWaveIdOffset = 8;

bool HoldsAt(const std::vector<unsigned char>& bytes, std::size_t offset, std::string_view id) {
    if (bytes.size() < offset + id.size()) {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (bytes[offset + i] != static_cast<unsigned char>(id[i])) {
            return false;
        }
    }
    return true;
}

// The offset of the tag as SeekKeygroupRecord finds it: each step matches "C", "W", "D", "T" in
// turn and the byte that fails to match is consumed, so C,C,W,D,T and C,W,C,W,D,T hold no tag.
std::optional<std::size_t> TagOffset(const std::vector<unsigned char>& bytes) {
    const std::string_view tag(kTag, kTagLength);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t start = at;
        std::size_t matched = 0;
        while (matched < tag.size() && at < bytes.size() &&
               bytes[at++] == static_cast<unsigned char>(tag[matched])) {
            ++matched;
        }
        if (matched == tag.size()) {
            return start;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string NotASetReason(const std::vector<unsigned char>& bytes) {
    if (static_cast<long long>(bytes.size()) > kLargestSetBytes) {
        return "it is larger than " + std::to_string(kLargestSetBytes / kBytesPerMiB) + " MiB";
    }
    if (HoldsAt(bytes, 0, kRiffId) && HoldsAt(bytes, kWaveIdOffset, kWaveId)) {
        return "it is a wave file";
    }
    const auto countAt = static_cast<std::size_t>(kKeygroupCountOffset);
    const long count = bytes.size() > countAt ? bytes[countAt] : 0;
    if (count == 0) {
        return {};
    }
    const std::optional<std::size_t> tag = TagOffset(bytes);
    if (!tag) {
        return "it has no \"CWDT\" tag";
    }
    const auto recordsEnd =
        static_cast<unsigned long long>(*tag) + kFirstRecordOffset + count * kRecordLength;
    if (recordsEnd > bytes.size()) {
        return "its keygroup records run past its end";
    }
    return {};
}

}  // namespace sts
