// Corvane's core: a new sample-set file beside each wave file, made from the template.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/Outcome.h"
#include "jobs/RunOptions.h"

namespace jobs {

// The template's file name in the start-up directory.
inline constexpr char kTemplateName[] = "xxxxxxxxxxxy.sts";

// The 12 sampler name codes of SetName.
using SetName = std::array<unsigned char, 12>;

// The start-up directory and the template's name, joined by sts::JoinPath: one separator, none
// added when the directory already ends in one.
std::string TemplatePath(std::string_view startupDir);

// The wave path with its last three characters replaced by "sts"; empty for a path of fewer than
// three characters.
std::string SetPathFor(std::string_view wavePath);

// The 12 sampler name codes for a set path: the uppercased file name (after the last "/" or
// "\"; none when the path holds no separator) without its last four characters, at most 12 of
// them, coded and filled with blanks.
SetName DeriveSetName(std::string_view setPath);

// Writes the 12 codes over SetName (bytes 3 to 14) of an open set file. False when the seek or
// the write fails, flush included.
bool WriteSetName(std::FILE* file, const SetName& name);

struct CreateResults {
    enum Result {
        Created,           // the set file is complete
        TemplateMissing,   // stops the conversion: later paths are not converted
        TemplateTooShort,  // stops the conversion as well
        PathRefused,       // this wave path cannot be stored; nothing written for it
        SetNotCreated,     // the set file could not be created; skipped
        SetNotWritten,     // writing the set failed; an older set of that name is kept as it was
        ReopenFailed,      // "Could not open newly created file"
        WriteError,        // "Write error"
        SetInUse,          // another program holds the set there; it was left as it was
        Cancelled,         // stopped at the caller's word before this wave; no later one converted
    };
};

// `path` is the set file made or concerned (the template's for the template's faults).
struct CreateOutcome : CreateResults, Outcome<CreateResults::Result> {
    bool replaced = false;   // an older set of the same name was replaced
    bool unflushed = false;  // SetNotWritten: the set was made, but the batch's flush failed

    bool StopsConversion() const {
        return result == TemplateMissing || result == TemplateTooShort || result == Cancelled;
    }
};

// Makes one set file from the template in startupDir and one wave path. The template is read and
// the wave path checked before the set file is created, so a refusal writes nothing.
// The set appears under its name whole or not at all, through a file beside it renamed into
// place; an older set there is locked first (waiting up to options.lockWaitMs) and keeps its mode
// and owner. A wave path whose set would be that wave file itself or the template is refused.
CreateOutcome CreateSetFromWave(std::string_view wavePath, std::string_view startupDir,
                                const RunOptions& options = {});

// Converts each wave path in turn, stopping where an outcome says so; answers one outcome for
// each wave path converted, in order.
std::vector<CreateOutcome> ConvertWaves(const std::vector<std::string>& wavePaths,
                                        std::string_view startupDir,
                                        const RunOptions& options = {});

// The texts of the outcomes that were not Created, in order: what the user is shown.
std::vector<std::string> FailureTexts(const std::vector<CreateOutcome>& outcomes);

}  // namespace jobs
