// The table and the JSON form of `stskit info` reports.
#include "cli/InfoPrinter.h"

#include <sstream>

#include "cli/JsonText.h"
#include "jobs/SamplePaths.h"
#include "sts/CodePage.h"
#include "sts/Fields.h"

namespace cli {
namespace {

using sts::FieldId;
using sts::FieldOf;

// Stands in the table for a value the report does not have, which keeps it apart from a real 0.
constexpr char kMissing[] = "-";

// A field's JSON key and table label, from the one field table.
std::string_view Key(FieldId field) {
    return FieldOf(field).key;
}

// Copied into a string because Padded and the field lambda take one.
std::string Label(FieldId field) {
    return std::string(FieldOf(field).label);
}

template <typename T>
std::string Value(const std::optional<T>& value) {
    return value ? std::to_string(*value) : kMissing;
}

// A zone without a length shows "-", and one of length 0 shows just "0". Otherwise the length
// comes before the quoted name, or before "-" when there is no name.
std::string Zone(const ZoneReport& zone) {
    if (!zone.length) {
        return kMissing;
    }
    if (*zone.length == 0) {
        return "0";
    }
    return std::to_string(*zone.length) + " " +
           (zone.name ? sts::QuotedName(*zone.name) : kMissing);
}

// Pads to a minimum width and never cuts, so a longer text pushes the rest of its row to the
// right. The width counts bytes; right puts the fill in front, as the number columns want it.
std::string Padded(const std::string& text, std::size_t width, bool right = false) {
    if (text.size() >= width) {
        return text;
    }
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

// Turns each byte into the UTF-8 form of the character with that value, so any input gives valid
// UTF-8.
std::string BytesAsLatin1(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
        // and pass for ASCII.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes hold every value from 0x80 to 0xFF: 0xE9 has the top bits 3 and the low
            // six bits 0x29, which gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string NameText(const std::string& bytes) {
    // On Windows a name is read in the ANSI code page it was stored in; elsewhere, and where its
    // bytes are no text of that page, each byte is the character of its value.
    if (sts::SystemCodePage() != 0) {
        // Text that is not valid UTF-8 is dropped, and control falls through to the byte-by-byte
        // form.
        if (std::string text = sts::TextOfStoredPath(bytes); jobs::IsUtf8(text)) {
            return text;
        }
    }
    return BytesAsLatin1(bytes);
}

// Builds the whole text in memory: the path, the set's fields, a table of keygroups if there are
// any, then the problems.
std::string FormatReport(const SetReport& report) {
    std::ostringstream out;
    out << report.path << "\n";
    const auto field = [&out](const std::string& label, const std::string& value) {
        out << "  " << Padded(label, 16) << value << "\n";
    };
    field("length", Value(report.length));
    field(Label(FieldId::SetName), report.setName ? sts::QuotedName(*report.setName) : kMissing);
    field(Label(FieldId::MainIndOut), Value(report.mainIndOut));
    field(Label(FieldId::MainVolume), Value(report.mainVolume));
    field(Label(FieldId::KeygroupCount), Value(report.keygroupCount));
    field(Label(FieldId::IndOutVolume), Value(report.indOutVolume));
    field("tag offset", Value(report.tagOffset));

    if (!report.keygroups.empty()) {
        // The header repeats the widths used for the rows below (4, 10, 15, 5, 4), so a width has
        // to change in both places.
        out << "  " << Padded("kg", 4, true) << "  " << Padded("zone list", 10, true) << "  "
            << Padded(Label(FieldId::ZoneIndOut), 15) << "  " << Padded("empty", 5) << "  "
            << Padded(Label(FieldId::TailFlag), 4, true) << "  " << Label(FieldId::ZoneName)
            << "\n";
        for (const KeygroupReport& keygroup : report.keygroups) {
            std::string outputs;
            // Each output takes three places and a space. Four of them without the last space make
            // 15, the width of the column.
            for (const std::optional<int>& output : keygroup.zoneIndOut) {
                outputs += Padded(Value(output), 3, true) + " ";
            }
            // Drops the space after the last output; this needs zoneIndOut to hold at least one
            // entry.
            outputs.pop_back();
            std::string zones;
            for (const ZoneReport& zone : keygroup.zones) {
                // Zone never returns an empty text, so zones is empty only before the first zone,
                // and the separator goes between zones alone.
                zones += (zones.empty() ? "" : " | ") + Zone(zone);
            }
            // Three states: the outer test is whether the answer is known, the inner one is the
            // answer itself.
            const std::string empty = keygroup.empty ? (*keygroup.empty ? "yes" : "no") : kMissing;
            out << "  " << Padded(std::to_string(keygroup.number), 4, true) << "  "
                << Padded(Value(keygroup.zoneList), 10, true) << "  " << Padded(outputs, 15) << "  "
                << Padded(empty, 5) << "  " << Padded(Value(keygroup.tailFlag), 4, true) << "  "
                << zones << "\n";
        }
    }

    if (report.problems.empty()) {
        field("problems", "none");
    } else {
        out << "  problems\n";
        for (const std::string& problem : report.problems) {
            out << "    " << problem << "\n";
        }
    }
    return out.str();
}

// Writes the report straight onto the end of out, through nested containers. The order of the
// calls is the order of the keys in the text, so a new member has to go at its sorted place, and a
// renamed key in the field table may have to move. level is the nesting depth of the object;
// RunInfo passes 1 because its objects sit inside an array.
void AppendReportJson(std::string& out, const SetReport& report, int level) {
    // Each object's members in the order of their keys' bytes, as every JSON text of stskit has
    // them.
    JsonContainer set(out, level, true);
    AppendJsonValue(set.Member(Key(FieldId::IndOutVolume)), report.indOutVolume);
    AppendJsonValue(set.Member(Key(FieldId::KeygroupCount)), report.keygroupCount);
    JsonContainer keygroups(set.Member("keygroups"), set.Inner(), false);
    for (const KeygroupReport& keygroup : report.keygroups) {
        JsonContainer entry(keygroups.Item(), keygroups.Inner(), true);
        AppendJsonValue(entry.Member("empty"), keygroup.empty);
        AppendJsonNumber(entry.Member("number"), keygroup.number);
        AppendJsonValue(entry.Member(Key(FieldId::TailFlag)), keygroup.tailFlag);
        JsonContainer outputs(entry.Member(Key(FieldId::ZoneIndOut)), entry.Inner(), false);
        for (const std::optional<int>& output : keygroup.zoneIndOut) {
            AppendJsonValue(outputs.Item(), output);
        }
        // A nested container is ended before its parent takes the next member, since both add to
        // the same text.
        outputs.End();
        // Comes before "zones" because the order is by bytes: after the shared "zone", the capital
        // L (0x4C) sorts before s (0x73).
        AppendJsonValue(entry.Member("zoneList"), keygroup.zoneList);
        JsonContainer zones(entry.Member("zones"), entry.Inner(), false);
        for (const ZoneReport& zone : keygroup.zones) {
            JsonContainer item(zones.Item(), zones.Inner(), true);
            AppendJsonValue(item.Member(sts::kNameLengthKey), zone.length);
            std::string& name = item.Member(Key(FieldId::ZoneName));
            // A missing name becomes a bare null, which a reader can tell from an empty name in
            // quotes.
            if (!zone.name) {
                name += "null";
            } else if (sts::SystemCodePage() != 0) {
                // With a code page the name may need converting, so NameText builds it first as a
                // separate string.
                AppendJsonString(name, NameText(*zone.name));
            } else {
                AppendJsonLatin1(name, *zone.name);  // NameText's own form, written as it goes
            }
            item.End();
        }
        zones.End();
        entry.End();
    }
    keygroups.End();
    // The set's remaining members come after the whole keygroups array, because their keys sort
    // after "keygroups".
    AppendJsonValue(set.Member("length"), report.length);
    AppendJsonValue(set.Member(Key(FieldId::MainIndOut)), report.mainIndOut);
    AppendJsonValue(set.Member(Key(FieldId::MainVolume)), report.mainVolume);
    AppendJsonString(set.Member("path"), report.path);
    JsonContainer problems(set.Member("problems"), set.Inner(), false);
    for (const std::string& problem : report.problems) {
        AppendJsonString(problems.Item(), problem);
    }
    problems.End();
    AppendJsonValue(set.Member(Key(FieldId::SetName)), report.setName);
    AppendJsonValue(set.Member("tagOffset"), report.tagOffset);
    set.End();
}

}  // namespace cli
