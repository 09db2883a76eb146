// Mellish's core: wave paths into the empty keygroups of one sample-set file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobs/BatchRun.h"
#include "jobs/Outcome.h"
#include "jobs/RunOptions.h"

namespace jobs {

struct AddResults {
    enum Result {
        Completed,           // every path placed
        NoSetFile,           // "You must specifiy a .sts file first"
        OpenFailed,          // "Could not open the .sts file you specified\n"
        NotEnoughKeygroups,  // "Not enough empty keygroups in .sts file. Aborting..."
        PathRefused,         // a path that cannot be stored; nothing written
        WriteFailed,         // stopped inside the batch; the samples before `path` stay placed
        InUse,               // another program holds the set; nothing written
        CommitFailed,        // the set could not be written; no sample was added
        Cancelled,           // cancelled before the set was taken; nothing written
        NotASet,             // the file is no sample set (sts::NotASetReason); nothing written
    };
};

// `path` is the wave path concerned for PathRefused and WriteFailed, and the set for the
// failures of the set itself (OpenFailed, InUse, CommitFailed, NotASet).
struct AddOutcome : AddResults, Outcome<AddResults::Result> {
    std::vector<int> keygroups;  // the keygroup each placed wave went into, in the paths' order
    int emptyKeygroups = -1;     // empty keygroups before the batch; -1 when not counted
    BatchRun batch;              // how the set ended
};

// Places each wave path, in order, into zones 1 and 2 of the lowest-numbered empty keygroup of
// the set file (backslashes stored as forward slashes) and sets that keygroup's TailFlag. The
// checks run in this order before anything is written: an empty set path, a set that cannot be
// opened for update, a file that is no sample set, fewer empty keygroups than paths, then each
// path (empty, over 255 bytes or holding "CW"); any of them leaves the file as it was. A write
// that fails, or no empty keygroup left, stops the batch at that path (WriteFailed, with the
// reason why it could not be placed); the samples before it stay placed, their keygroups in
// `keygroups`.
// The set is locked (waiting up to options.lockWaitMs for another program), changed in a working
// copy and committed whole, then flushed to the disk: it holds either its former bytes or all the
// samples placed.
AddOutcome AddSamples(std::string_view setPath, const std::vector<std::string>& wavePaths,
                      const RunOptions& options = {});

}  // namespace jobs
