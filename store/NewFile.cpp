// New files made whole before they take a name that nothing has.
#include "store/NewFile.h"

#include "store/Reasons.h"
#include "store/Staging.h"

namespace store {

FileStatus CreateNewFile(const std::string& path, const std::vector<unsigned char>& bytes,
                         BatchCommit& batch, unsigned mode) {
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    return detail::StageNewFile(batch, path, bytes, mode);
}

}  // namespace store
