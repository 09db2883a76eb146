// The table and the JSON form of `stskit info` reports.
#include "cli/InfoPrinter.h"

#include <sstream>

#include "jobs/SamplePaths.h"
#include "sts/CodePage.h"
#include "sts/Fields.h"

namespace cli {
namespace {

using sts::FieldId;
using sts::FieldOf;

constexpr char kMissing[] = "-";

// A field's JSON key and table label, from the one field table.
std::string Key(FieldId field) {
    return std::string(FieldOf(field).key);
}

std::string Label(FieldId field) {
    return std::string(FieldOf(field).label);
}

template <typename T>
std::string Value(const std::optional<T>& value) {
    return value ? std::to_string(*value) : kMissing;
}

template <typename T>
nlohmann::json JsonValue(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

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

std::string Padded(const std::string& text, std::size_t width, bool right = false) {
    if (text.size() >= width) {
        return text;
    }
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

std::string BytesAsLatin1(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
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
        if (std::string text = sts::TextOfStoredPath(bytes); jobs::IsUtf8(text)) {
            return text;
        }
    }
    return BytesAsLatin1(bytes);
}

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
        out << "  " << Padded("kg", 4, true) << "  " << Padded("zone list", 10, true) << "  "
            << Padded(Label(FieldId::ZoneIndOut), 15) << "  " << Padded("empty", 5) << "  "
            << Padded(Label(FieldId::TailFlag), 4, true) << "  " << Label(FieldId::ZoneName)
            << "\n";
        for (const KeygroupReport& keygroup : report.keygroups) {
            std::string outputs;
            for (const std::optional<int>& output : keygroup.zoneIndOut) {
                outputs += Padded(Value(output), 3, true) + " ";
            }
            outputs.pop_back();
            std::string zones;
            for (const ZoneReport& zone : keygroup.zones) {
                zones += (zones.empty() ? "" : " | ") + Zone(zone);
            }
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

nlohmann::json ReportToJson(const SetReport& report) {
    nlohmann::json keygroups = nlohmann::json::array();
    for (const KeygroupReport& keygroup : report.keygroups) {
        nlohmann::json outputs = nlohmann::json::array();
        for (const std::optional<int>& output : keygroup.zoneIndOut) {
            outputs.push_back(JsonValue(output));
        }
        nlohmann::json zones = nlohmann::json::array();
        for (const ZoneReport& zone : keygroup.zones) {
            zones.push_back({
                {Key(FieldId::ZoneName),
                 zone.name ? nlohmann::json(NameText(*zone.name)) : nullptr},
                {std::string(sts::kNameLengthKey), JsonValue(zone.length)},
            });
        }
        keygroups.push_back({
            {"number", keygroup.number},
            {"zoneList", JsonValue(keygroup.zoneList)},
            {Key(FieldId::ZoneIndOut), outputs},
            {"zones", zones},
            {"empty", JsonValue(keygroup.empty)},
            {Key(FieldId::TailFlag), JsonValue(keygroup.tailFlag)},
        });
    }
    return {
        {"path", report.path},
        {"length", JsonValue(report.length)},
        {Key(FieldId::SetName), JsonValue(report.setName)},
        {Key(FieldId::MainIndOut), JsonValue(report.mainIndOut)},
        {Key(FieldId::MainVolume), JsonValue(report.mainVolume)},
        {Key(FieldId::KeygroupCount), JsonValue(report.keygroupCount)},
        {Key(FieldId::IndOutVolume), JsonValue(report.indOutVolume)},
        {"tagOffset", JsonValue(report.tagOffset)},
        {"keygroups", keygroups},
        {"problems", report.problems},
    };
}

std::string FormatJson(const std::vector<SetReport>& reports) {
    nlohmann::json array = nlohmann::json::array();
    for (const SetReport& report : reports) {
        array.push_back(ReportToJson(report));
    }
    return array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace cli
