// What the writing commands show of a batch: each set's changes for a dry run, and the results
// as JSON (docs/results-json.md).
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "jobs/BatchRun.h"

namespace cli {

// The options every writing command takes, and what they change in how it reports.
struct ReportOptions {
    bool dryRun = false;
    bool json = false;
};

// Declares --dry-run and --json on a writing command.
void AddReportOptions(CLI::App* command, ReportOptions& options);
// Declares --json alone.
void AddJsonOption(CLI::App* command, ReportOptions& options);

// Writes to standard output, for a set the batch changed (or would change), one line for each
// field that changed, `SET: FIELD ...`, or `SET: no change`.
void ShowChanges(const jobs::SetRun& run);
// ShowChanges for every set of the batch that ended done.
void ShowChanges(const jobs::BatchRun& batch);

// The JSON object of one set: its path, "done" or "failed", the job's result, its changes (when
// the batch listed them), and on a failure the message and the system's reason.
nlohmann::json SetJson(const jobs::SetRun& run, std::string_view result, bool done,
                       const std::string& message = {}, const std::string& reason = {});
// The same for a set known by its path alone (a new set).
nlohmann::json SetJson(const std::string& path, std::string_view result, bool done,
                       const std::string& message = {}, const std::string& reason = {});

// How a batch ended, for its JSON results.
struct BatchEnd {
    std::size_t given = 0;  // the sets (or waves) the batch was given
    std::size_t taken = 0;  // the ones it took, whatever their end
    bool cancelled = false;
    bool flushed = true;
    std::string flushReason;

    static BatchEnd Of(const jobs::BatchRun& batch);
};

// The whole document: the command, whether it was a dry run, the sets, and how the batch ended
// with the exit status the command answers.
nlohmann::json BatchJson(std::string_view command, const ReportOptions& options,
                         const BatchEnd& end, nlohmann::json sets, int exitStatus);

// Sets object[key] to the bytes (with U+FFFD where they are not UTF-8) and, only where they are
// not UTF-8, object[key + "_hex"] to the bytes in hex.
void PutText(nlohmann::json& object, const std::string& key, const std::string& bytes);

// Writes the document to standard output.
void ShowJson(const nlohmann::json& document);

}  // namespace cli
