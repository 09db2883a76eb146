// The end of a step on a set.
#include "store/FileStatus.h"

#include <utility>

namespace store {

FileStatus FileStatus::Failed(std::string reason, bool intact) {
    FileStatus status;
    status.ok = false;
    status.intact = intact;
    status.reason = std::move(reason);
    return status;
}

}  // namespace store
