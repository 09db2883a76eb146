// Internal to the commit path: a set replaced whole by a new file written beside it.
#pragma once

#include <string>
#include <vector>

#include "store/DiskFlush.h"
#include "store/FileStatus.h"
#include "store/Lock.h"
#include "store/System.h"

namespace store::detail {

// Opens (or makes) the file a job writes beside a set, never through a link: a link there is
// removed and the file made anew. Waits until deadline while another job has it open (Windows).
// An invalid file, with the status, when it failed.
File OpenBesideWaiting(const std::string& temporary, Deadline deadline, FileStatus& status);

// Writes bytes to the file beside target, gives it what `keep` describes of the set it replaces
// (mode and owner, or attributes; null for a new set) and moves it over target, signals held off
// meanwhile. `beside` is that file when the caller has opened and locked it already; otherwise
// it is opened here, and locked before it is written, so that once moved into place it is the
// set this job holds: a job that waited for the old file finds it gone and waits again, for this
// one. On success `set` is the new file, still locked until the job lets go; on any failure the
// file beside target is removed and target is untouched (and on Windows `set` is let go once the
// move is tried).
FileStatus ReplaceWhole(const std::string& target, const std::vector<unsigned char>& bytes,
                        const FileInfo* keep, DiskFlush& flush, File beside, File& set);

}  // namespace store::detail
