// What a batch of any job did: how each set ended, and how the batch ended. The job's outcome
// carries it, so that every front end can show the same things for every job.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sts/Fields.h"

namespace jobs {

// Which failures end a batch. A transform's own stop (Edit::stop) ends it under either rule.
enum class StopRule {
    AtFirstFailure,  // the first set that is not done ends the batch: later sets are not taken
    GoOn,            // every set is taken, each all or nothing
};

// What a transform answers for one set.
struct Edit {
    int code = 0;        // the job's own result for the set; 0 when it did all it was asked
    bool commit = true;  // whether the working copy is written (false: the set is left alone)
    bool stop = false;   // no later set is taken, whatever the stop rule
    std::string text;    // the job's message when code is not 0
    std::string reason;  // the system's reason behind it, if any

    static Edit Refuse(int code, std::string text, bool stop = false);
};

// How one set of a batch ended.
struct SetRun {
    enum End {
        Done,          // written (in a dry run: would be), or already as asked
        Refused,       // the transform left the set alone: `edit` says why
        OpenFailed,    // it could not be opened for the change: `reason` says why
        InUse,         // another job held it for longer than the wait
        NoStream,      // no stream over the working copy could be made
        CommitFailed,  // it could not be written: `intact` says whether it holds its former bytes
        NotASet,       // the file is no sample set (or far too large for one): `reason` says why
    };
    std::string path;    // as given (for a new set, the item it was made for)
    std::string target;  // a new set: where it is placed
    End end = Done;
    Edit edit;           // the transform's answer (when it ran)
    std::string reason;  // the system's reason, for OpenFailed, InUse, NoStream, CommitFailed and
                         // NotASet
    bool intact = true;
    bool exists = false;       // a new set: a file (or link) had its name, which is never replaced
    bool writeFailed = false;  // a new set: the failure came while writing it
    bool changed = false;      // its bytes differ from the set's: written, or in a dry run would be
    bool replaced = false;     // a new set: one was there already and is replaced
    // The files made for it beside the set (collect's waves), as they are named; in a dry run
    // the names they would get.
    std::vector<std::string> made;
    // With RunOptions::listChanges or a dry run: `listed`, and each field the set's bytes changed
    // in (or would change in), in the order of the file; nothing when they could not be read.
    // Only the list is kept, never the bytes, so a batch's memory stays flat.
    bool listed = false;
    std::optional<std::vector<sts::FieldChange>> changes;

    bool Ok() const { return end == Done; }
};

// A whole batch: one SetRun for each set taken, in order.
struct BatchRun {
    std::vector<SetRun> sets;
    std::size_t total = 0;   // the sets the batch was given
    bool cancelled = false;  // the caller's cancel stopped it before sets.size() == total
    bool dryRun = false;     // it was a dry run: nothing was written
    bool flushed = true;     // what was committed reached the disk
    std::string flushReason;
};

// The runner's standard text for a set that did not end Done, naming the set and what was left:
// "Could not open the .sts file P", "The .sts file P is in use by another program. It was left
// as it was", "Could not write the .sts file P. It was left as it was" (or "It could not be put
// back as it was"), or the transform's own text for a refusal. Empty for Done.
std::string FailureText(const SetRun& run);

}  // namespace jobs
