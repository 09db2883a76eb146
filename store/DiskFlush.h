// What a batch must still flush to the disk before it reports success.
#pragma once

#include <memory>
#include <string>

#include "store/FileStatus.h"

namespace store {

// What a batch must still flush to the disk before it reports success: one flush for every file
// system the batch committed to.
class DiskFlush {
public:
    DiskFlush();
    ~DiskFlush();
    DiskFlush(const DiskFlush&) = delete;
    DiskFlush& operator=(const DiskFlush&) = delete;

    // Notes that something was committed in this folder (on the file system `device`, when the
    // caller knows it).
    void Note(const std::string& folder);
    void Note(unsigned long long device, const std::string& folder);
    // Whether a temporary file left by a killed job may stand beside the file at path; each
    // folder is looked at once per batch.
    bool MayHoldLeftover(const std::string& path);
    // Whether anything stood at path when the batch first looked at its folder (true when the
    // folder could not be listed). A file made since by another program is found when the job
    // tries to make one there.
    bool MayExist(const std::string& path);
    // Flushes every file system noted since the last call; false, with the reason, on a failure.
    FileStatus Flush();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace store
