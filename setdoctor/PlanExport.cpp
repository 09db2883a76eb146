// The plan as CSV and JSON.
#include "setdoctor/PlanExport.h"

#include <nlohmann/json.hpp>

#include "jobs/SamplePaths.h"

namespace setdoctor {
namespace {

std::string CsvField(const std::string& text) {
    std::string field = "\"";
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos) {
        field += '\'';
    }
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + "\"";
}

void PutPath(nlohmann::json& object, const std::string& key, const std::string& path) {
    object[key] = path;
    if (!jobs::IsUtf8(path)) {
        object[key + "_hex"] = jobs::HexBytes(path);
    }
}

}  // namespace

std::string PlanCsv(const std::vector<jobs::SetPlan>& plans) {
    std::string csv = "set,keygroup,zone,from,to\r\n";
    for (const jobs::SetPlan& plan : plans) {
        for (const jobs::PathChange& change : plan.changes) {
            csv += CsvField(plan.set) + "," + std::to_string(change.keygroup) + "," +
                   std::to_string(change.zone) + "," + CsvField(change.from) + "," +
                   CsvField(change.to) + "\r\n";
        }
    }
    return csv;
}

std::string PlanJson(const std::vector<jobs::SetPlan>& plans) {
    nlohmann::json sets = nlohmann::json::array();
    for (const jobs::SetPlan& plan : plans) {
        nlohmann::json set;
        PutPath(set, "path", plan.set);
        set["outcome"] = "done";
        set["result"] = "relinked";
        set["changed"] = !plan.changes.empty();
        nlohmann::json changes = nlohmann::json::array();
        for (const jobs::PathChange& change : plan.changes) {
            nlohmann::json entry{
                {"field", "ZoneName"}, {"keygroup", change.keygroup}, {"zone", change.zone}};
            PutPath(entry, "from", change.from);
            PutPath(entry, "to", change.to);
            changes.push_back(std::move(entry));
        }
        set["changes"] = std::move(changes);
        set["unresolved"] = nlohmann::json::array();
        sets.push_back(std::move(set));
    }
    nlohmann::json end{{"given", plans.size()}, {"taken", plans.size()}, {"cancelled", false},
                       {"flushed", true},       {"exit_status", 0},      {"outcome", "completed"}};
    const nlohmann::json document{{"command", "relink"},
                                  {"dry_run", true},
                                  {"sets", std::move(sets)},
                                  {"end", std::move(end)}};
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace setdoctor
