// The dry-run lines and the JSON results of the writing commands.
#include "cli/BatchReport.h"

#include <iostream>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "sts/Fields.h"

namespace cli {
namespace {

// A field's value: a number, or a name's bytes (with name_hex beside it when they are not UTF-8).
void PutValue(nlohmann::json& object, const std::string& key,
              const std::optional<sts::FieldValue>& value) {
    // A missing value is written as null, so the key is present either way.
    if (!value) {
        object[key] = nullptr;
    } else if (const long* number = std::get_if<long>(&*value)) {
        object[key] = *number;
    } else {
        // PutName writes under the fixed keys "name" and "name_hex", so it fills a scratch object
        // whose values are then copied under the caller's key: "from" can gain a "from_hex" beside
        // it.
        nlohmann::json name;
        PutName(name, std::get<std::string>(*value));
        object[key] = name["name"];
        if (name.contains("name_hex")) {
            object[key + "_hex"] = name["name_hex"];
        }
    }
}

}  // namespace

// The flags are bound to the fields of `options`, which must therefore outlive the parsing.
void AddReportOptions(CLI::App* command, ReportOptions& options) {
    command->add_flag("--dry-run", options.dryRun,
                      "Open and check every set as the real run would and show what would "
                      "change; write nothing");
    AddJsonOption(command, options);
}

void AddJsonOption(CLI::App* command, ReportOptions& options) {
    command->add_flag("--json", options.json,
                      "Write the results as one JSON document on standard output "
                      "(docs/results-json.md)");
}

// An empty list and an absent one mean different things: empty says the set stays as it is, absent
// says it changes but the changes are unknown. Testing only for entries would report the second as
// no change.
void ShowChanges(const jobs::SetRun& run) {
    const std::optional<std::vector<sts::FieldChange>>& changes = run.changes;
    if (changes && changes->empty()) {
        std::cout << ShownPath(run.path) << ": no change\n";
        return;
    }
    if (!changes) {
        std::cout << ShownPath(run.path) << ": changes, which could not be listed\n";
        return;
    }
    for (const sts::FieldChange& change : *changes) {
        std::cout << ShownPath(run.path) << ": " << sts::FormatChange(change) << "\n";
    }
}

void ShowChanges(const jobs::BatchRun& batch) {
    for (const jobs::SetRun& run : batch.sets) {
        // Sets that failed are passed over here; the commands report them through their own
        // messages.
        if (run.Ok()) {
            ShowChanges(run);
        }
    }
}

// `done` picks only the coarse "outcome", while `result` carries the job's exact ending, so the
// two can be read separately. "message" and "reason" are left out when empty, not written as empty
// strings.
nlohmann::json SetJson(const std::string& path, std::string_view result, bool done,
                       const std::string& message, const std::string& reason) {
    nlohmann::json set;
    PutValue(set, "path", std::optional<sts::FieldValue>(path));
    set["outcome"] = done ? "done" : "failed";
    set["result"] = result;
    if (!message.empty()) {
        std::string text = message;
        // Messages may end in line breaks meant for a terminal; "failed\n\n" is stored as
        // "failed". Breaks inside the text stay.
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        set["message"] = text;
    }
    if (!reason.empty()) {
        set["reason"] = reason;
    }
    return set;
}

nlohmann::json SetJson(const jobs::SetRun& run, std::string_view result, bool done,
                       const std::string& message, const std::string& reason) {
    nlohmann::json set = SetJson(run.path, result, done, message, reason);
    // Both keys are left out when the changes were not asked for, so a reader can tell "not
    // listed" from an empty list.
    if (run.listed) {
        set["changed"] = run.changed;
        nlohmann::json changes = nlohmann::json::array();
        // Without a list the array stays empty; "changed" is taken from the run itself and does
        // not depend on it.
        if (const std::optional<std::vector<sts::FieldChange>>& found = run.changes) {
            for (const sts::FieldChange& change : *found) {
                nlohmann::json entry{{"field", sts::FieldOf(change.field).name}};
                // Keygroup 0 and zone 0 stand for none and become null: a change with keygroup 3
                // and zone 0 gives 3 and null. Both arms are wrapped as JSON because a conditional
                // needs one common type.
                entry["keygroup"] = change.keygroup == 0 ? nlohmann::json(nullptr)
                                                         : nlohmann::json(change.keygroup);
                entry["zone"] =
                    change.zone == 0 ? nlohmann::json(nullptr) : nlohmann::json(change.zone);
                PutValue(entry, "from", change.before);
                PutValue(entry, "to", change.after);
                changes.push_back(std::move(entry));
            }
        }
        set["changes"] = std::move(changes);
    }
    return set;
}

BatchEnd BatchEnd::Of(const jobs::BatchRun& batch) {
    // A batch given 10 sets and cancelled after 4 has 10 as `given` and 4 as `taken`, since `sets`
    // holds an entry only for those it reached.
    return {batch.total, batch.sets.size(), batch.cancelled, batch.flushed, batch.flushReason};
}

nlohmann::json BatchJson(std::string_view command, const ReportOptions& options,
                         const BatchEnd& batch, nlohmann::json sets, int exitStatus) {
    nlohmann::json end{{"given", batch.given},
                       {"taken", batch.taken},
                       {"cancelled", batch.cancelled},
                       {"flushed", batch.flushed},
                       {"exit_status", exitStatus}};
    // Cancelled is tested first, because a cancelled batch also has an exit status other than
    // completed and would otherwise be called "failed".
    end["outcome"] = batch.cancelled                ? "cancelled"
                     : exitStatus == kExitCompleted ? "completed"
                                                    : "failed";
    // This reason is about the flush alone. A batch that failed for its sets has none here; their
    // reasons are in their own objects.
    if (!batch.flushed) {
        end["reason"] = batch.flushReason;
    }
    return nlohmann::json{{"command", command},
                          {"dry_run", options.dryRun},
                          {"sets", std::move(sets)},
                          {"end", std::move(end)}};
}

void PutText(nlohmann::json& object, const std::string& key, const std::string& bytes) {
    // Wrapping the bytes as a field value gives them the same "_hex" treatment as names in the
    // change list.
    PutValue(object, key, std::optional<sts::FieldValue>(bytes));
}

void ShowJson(const nlohmann::json& document) {
    std::cout << DumpJson(document);
}

}  // namespace cli
