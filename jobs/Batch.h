// Valdry's core: one set of volumes and outputs written into many sample-set files.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "jobs/BatchRun.h"
#include "jobs/Outcome.h"
#include "jobs/RunOptions.h"

namespace jobs {

// Ranges of the seven values, checked by whoever fills the record (the dialog, stskit).
inline constexpr int kVolumeMin = 0;
inline constexpr int kVolumeMax = 99;
inline constexpr int kIndOutMin = 0;
inline constexpr int kIndOutMax = 14;

// The values and switches of one batch, as typed into the dialog. The -1 and +1 mappings to the
// stored bytes are applied when a file is written, never to the record.
struct ModifierSettings {
    int mainVolume = 0;     // 0..99
    int indOutVolume = 99;  // 0..99
    int mainIndOut = 1;     // 0..14; 0 stores 0xFF, 1..14 store 0..13
    int zone1IndOut = 0;    // 0..14; 0..12 store 0..12, 13 and 14 leave the byte alone
    int zone2IndOut = 1;
    int zone3IndOut = 0;
    int zone4IndOut = 0;

    bool mainVolumeOn = true;
    bool indOutVolumeOn = true;
    bool mainIndOutOn = true;
    bool zone1IndOutOn = true;
    bool zone2IndOutOn = true;  // also copies zone 1's name into an empty zone 2
    bool zone3IndOutOn = true;
    bool zone4IndOutOn = true;
};

// One of the seven settings: its name on the command line, what it does, its range and the
// record fields it fills. The dialog, stskit and the batch all read this one table.
struct ModifierField {
    const char* key;
    const char* description;
    int min;
    int max;
    int ModifierSettings::*value;
    bool ModifierSettings::*on;
};

// The seven settings in the order of the dialog's rows.
// clang-format off
inline constexpr std::array<ModifierField, 7> kModifierFields{{
    {"main-volume",    "Main volume",                           kVolumeMin, kVolumeMax, &ModifierSettings::mainVolume,   &ModifierSettings::mainVolumeOn},
    {"ind-out-volume", "Individual-output volume",              kVolumeMin, kVolumeMax, &ModifierSettings::indOutVolume, &ModifierSettings::indOutVolumeOn},
    {"main-ind-out",   "Main individual output; 0 stores 255",  kIndOutMin, kIndOutMax, &ModifierSettings::mainIndOut,   &ModifierSettings::mainIndOutOn},
    {"zone1-ind-out",  "Zone 1 output of keygroup 1",           kIndOutMin, kIndOutMax, &ModifierSettings::zone1IndOut,  &ModifierSettings::zone1IndOutOn},
    {"zone2-ind-out",  "Zone 2 output of keygroup 1; also copies zone 1's name into an empty zone 2",
                                                                kIndOutMin, kIndOutMax, &ModifierSettings::zone2IndOut,  &ModifierSettings::zone2IndOutOn},
    {"zone3-ind-out",  "Zone 3 output of keygroup 1",           kIndOutMin, kIndOutMax, &ModifierSettings::zone3IndOut,  &ModifierSettings::zone3IndOutOn},
    {"zone4-ind-out",  "Zone 4 output of keygroup 1",           kIndOutMin, kIndOutMax, &ModifierSettings::zone4IndOut,  &ModifierSettings::zone4IndOutOn},
}};
// clang-format on

// Writes the switched-on settings into an open set whose keygroup count is at least 1. A setting
// the file cannot take (a zone value of 13 or 14, no tag, zone 2 already named) is passed over.
// True when every write succeeded; false when a write fails, leaving what was written before it:
// run it on a working copy and discard that on failure.
bool ApplySettings(std::FILE* file, const ModifierSettings& settings);

struct BatchResults {
    enum Result {
        Completed,
        OpenFailed,   // "Could not open one of the .sts files you specified"; `reason` says why
        NoKeygroups,  // "The file P Could not be proccessed. It has no keygroups. ..."
        WriteFailed,  // "Could not write the file P. It was left as it was. ..."
        InUse,        // another program holds the file; it was left as it was
        Damaged,      // the write failed and the file could not be put back
        FlushFailed,  // the files were written but could not be flushed to the disk
        Cancelled,    // stopped between two files at the caller's word; `changed` were done
        NotASet,      // "The file P Could not be proccessed. It is not a sample set (R). ..."
    };
};

struct BatchOutcome : BatchResults, Outcome<BatchResults::Result> {
    // The files done before any stop, in order: those whose bytes were changed (in a dry run:
    // would be), and those that already held what was asked and were left byte for byte as they
    // were.
    std::vector<std::string> changed;
    std::vector<std::string> unchanged;
    std::size_t total = 0;  // the files the batch was given
    BatchRun batch;         // how each file taken ended

    // How many files were done, changed or not.
    std::size_t DoneCount() const { return changed.size() + unchanged.size(); }
};

// Processes the paths in order, each locked, changed in a working copy and committed whole; stops
// at the first file that cannot be opened for update (or is in use by another program for longer
// than options.lockWaitMs), is not a sample set (sts::NotASetReason), has a keygroup count below
// 1, or could not be written, leaving it and every later file untouched. A file that already
// holds every value asked is not written. The files changed are flushed to the disk before it
// answers.
BatchOutcome RunBatch(const std::vector<std::string>& paths, const ModifierSettings& settings,
                      const RunOptions& options = {});

// The text to show for an outcome (also in its `text`); empty for Completed.
std::string OutcomeText(const BatchOutcome& outcome);

}  // namespace jobs
