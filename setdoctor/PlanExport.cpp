// The plan as CSV and JSON.
#include "setdoctor/PlanExport.h"

#include <nlohmann/json.hpp>

#include "jobs/SamplePaths.h"

namespace setdoctor {
namespace {

// Every field is wrapped in quotes, so a comma or line break inside a path needs no care of its
// own. The text =a"b comes out as "'=a""b", and an empty text as "".
std::string CsvField(const std::string& text) {
    std::string field = "\"";
    // The empty test has to come first, since front() on an empty string is undefined. Only the
    // first character decides.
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

// The path goes in under its key even when it is not UTF-8; its bad bytes are replaced only when
// PlanJson dumps the document, so the hex entry is the one that keeps the exact bytes.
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
            // The two numbers go in bare, and the text fields pass through CsvField. A plan
            // without changes adds no row.
            csv += CsvField(plan.set) + "," + std::to_string(change.keygroup) + "," +
                   std::to_string(change.zone) + "," + CsvField(change.from) + "," +
                   CsvField(change.to) + "\r\n";
        }
    }
    return csv;
}

std::string PlanJson(const jobs::RelinkRun& rehearsed) {
    // The names of the results, in the order of jobs::RelinkOutcome::Result, as stskit gives them.
    constexpr const char* kResults[] = {"relinked",     "read-failed",   "in-use",
                                        "path-refused", "commit-failed", "changed"};
    // Made an array explicitly, so that a run without sets prints [] where a default json value
    // would print null.
    nlohmann::json sets = nlohmann::json::array();
    bool failed = false;
    for (const jobs::RelinkOutcome& outcome : rehearsed.sets) {
        nlohmann::json set;
        PutPath(set, "path", outcome.path);
        set["outcome"] = outcome.Done() ? "done" : "failed";
        // The enumerator's value is the index, so a result added or moved in RelinkOutcome needs
        // the same change in kResults.
        set["result"] = kResults[outcome.result];
        if (!outcome.text.empty()) {
            set["message"] = outcome.text;
        }
        if (!outcome.reason.empty()) {
            set["reason"] = outcome.reason;
        }
        set["changed"] = !outcome.changes.empty();
        nlohmann::json changes = nlohmann::json::array();
        for (const jobs::PathChange& change : outcome.changes) {
            nlohmann::json entry{
                {"field", "ZoneName"}, {"keygroup", change.keygroup}, {"zone", change.zone}};
            PutPath(entry, "from", change.from);
            PutPath(entry, "to", change.to);
            changes.push_back(std::move(entry));
        }
        set["changes"] = std::move(changes);
        set["unresolved"] = nlohmann::json::array();
        sets.push_back(std::move(set));
        failed = failed || !outcome.Done();
    }
    const jobs::BatchRun& batch = rehearsed.batch;
    // stskit's exit statuses: 0 completed, 1 some set failed, 130 interrupted.
    const int status = batch.cancelled ? 130 : failed ? 1 : 0;
    nlohmann::json end{{"given", batch.total},
                       {"taken", batch.sets.size()},
                       {"cancelled", batch.cancelled},
                       {"flushed", batch.flushed},
                       {"exit_status", status}};
    end["outcome"] = batch.cancelled ? "cancelled" : failed ? "failed" : "completed";
    const nlohmann::json document{{"command", "relink"},
                                  {"dry_run", true},
                                  {"sets", std::move(sets)},
                                  {"end", std::move(end)}};
    // With the library's default strict handler, dump throws on a string that is not UTF-8; the
    // replace handler lets a plan with such paths still be written.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace setdoctor
