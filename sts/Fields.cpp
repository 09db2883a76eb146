// The difference of two versions of a set, field by field, and its lines of text.
#include "sts/Fields.h"

#include <algorithm>
#include <cstdio>

#include "sts/Stream.h"

namespace sts {
namespace {

// Widens a report's number to the long alternative of FieldValue, whatever T the report uses; an
// absent value stays absent and does not turn into 0.
template <typename T>
std::optional<FieldValue> Number(const std::optional<T>& value) {
    if (!value) {
        return std::nullopt;
    }
    return FieldValue(static_cast<long>(*value));
}

std::optional<FieldValue> Name(const std::optional<std::string>& value) {
    if (!value) {
        return std::nullopt;
    }
    return FieldValue(*value);
}

// The keygroup of that number in a report, or null when the report has none.
const KeygroupReport* KeygroupOf(const SetReport& report, int number) {
    // A number of 0 or less wraps to a huge index here, so the one bounds test below rejects it as
    // well as a number past the end: with two keygroups, 3 gives index 2 and so null.
    const std::size_t at = static_cast<std::size_t>(number - 1);
    return at < report.keygroups.size() ? &report.keygroups[at] : nullptr;
}

// Gathers the differences in the order Compare is called, so the sequence of calls in
// ChangedFields is the order of the result.
class Differ {
public:
    void Compare(FieldId field, int keygroup, int zone, std::optional<FieldValue> before,
                 std::optional<FieldValue> after) {
        // Two absent values are equal and record nothing; an absent value against a present one
        // differs, even when the present one is 0 or an empty name.
        if (before != after) {
            m_changes.push_back({field, keygroup, zone, std::move(before), std::move(after)});
        }
    }

    // Moves the list out, so it belongs after the last Compare.
    std::vector<FieldChange> Take() { return std::move(m_changes); }

private:
    std::vector<FieldChange> m_changes;
};

// The zone counts from 1 and is not checked here; the caller's loop keeps it within 1 to
// kZonesPerKeygroup. A null keygroup gives an absent value.
std::optional<FieldValue> ZoneIndOutOf(const KeygroupReport* keygroup, int zone) {
    return keygroup ? Number(keygroup->zoneIndOut[static_cast<std::size_t>(zone - 1)])
                    : std::nullopt;
}

std::optional<FieldValue> ZoneNameOf(const KeygroupReport* keygroup, int zone) {
    return keygroup ? Name(keygroup->zones[static_cast<std::size_t>(zone - 1)].name) : std::nullopt;
}

std::optional<FieldValue> TailFlagOf(const KeygroupReport* keygroup) {
    return keygroup ? Number(keygroup->tailFlag) : std::nullopt;
}

std::string ValueText(const std::optional<FieldValue>& value) {
    if (!value) {
        return "-";
    }
    // The variant has just two alternatives, so once this test fails the std::get below must find
    // a string and cannot throw.
    if (const long* number = std::get_if<long>(&*value)) {
        return std::to_string(*number);
    }
    return QuotedName(std::get<std::string>(*value));
}

}  // namespace

std::vector<FieldChange> ChangedFields(const SetReport& before, const SetReport& after) {
    Differ differ;
    differ.Compare(FieldId::SetName, 0, 0, Name(before.setName), Name(after.setName));
    differ.Compare(FieldId::MainIndOut, 0, 0, Number(before.mainIndOut), Number(after.mainIndOut));
    differ.Compare(FieldId::MainVolume, 0, 0, Number(before.mainVolume), Number(after.mainVolume));
    differ.Compare(FieldId::KeygroupCount, 0, 0, Number(before.keygroupCount),
                   Number(after.keygroupCount));
    differ.Compare(FieldId::IndOutVolume, 0, 0, Number(before.indOutVolume),
                   Number(after.indOutVolume));

    // Running to the larger count reports added and removed keygroups too: with 2 before and 3
    // after, keygroup 3 has a null old side and its present values show as "- -> value".
    const int keygroups =
        static_cast<int>(std::max(before.keygroups.size(), after.keygroups.size()));
    for (int number = 1; number <= keygroups; ++number) {
        const KeygroupReport* old = KeygroupOf(before, number);
        const KeygroupReport* now = KeygroupOf(after, number);
        for (int zone = 1; zone <= kZonesPerKeygroup; ++zone) {
            differ.Compare(FieldId::ZoneIndOut, number, zone, ZoneIndOutOf(old, zone),
                           ZoneIndOutOf(now, zone));
            differ.Compare(FieldId::ZoneName, number, zone, ZoneNameOf(old, zone),
                           ZoneNameOf(now, zone));
        }
        differ.Compare(FieldId::TailFlag, number, 0, TailFlagOf(old), TailFlagOf(now));
    }
    return differ.Take();
}

std::optional<std::vector<FieldChange>> ChangedFields(const std::vector<unsigned char>& before,
                                                      const std::vector<unsigned char>& after) {
    // Both streams stay in scope until the two reports have been read from them.
    MemoryStream oldStream(before);
    MemoryStream newStream(after);
    if (oldStream.get() == nullptr || newStream.get() == nullptr) {
        return std::nullopt;
    }
    return ChangedFields(ReadSetReport(oldStream.get(), {}), ReadSetReport(newStream.get(), {}));
}

std::string QuotedName(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            // Holds the backslash, the x, two hex digits and the closing NUL. The byte must be
            // unsigned: a negative char would be widened to more than two digits.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string FormatChange(const FieldChange& change) {
    std::string line;
    if (change.keygroup > 0) {
        line += "keygroup " + std::to_string(change.keygroup) + " ";
    }
    if (change.zone > 0) {
        line += "zone " + std::to_string(change.zone) + " ";
    }
    line += FieldOf(change.field).name;
    return line + ": " + ValueText(change.before) + " -> " + ValueText(change.after);
}

}  // namespace sts
