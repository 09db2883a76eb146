// How a working copy's bytes reach the set: not at all, in place, or as a whole new file.
#include "store/CommitPlan.h"

namespace store::detail {

CommitPlan PlanCommit(const std::vector<unsigned char>& original,
                      const std::vector<unsigned char>& bytes) {
    if (bytes == original) {
        return {};
    }
    if (bytes.size() != original.size()) {
        return {CommitPlan::Whole};
    }
    std::size_t first = 0;
    while (bytes[first] == original[first]) {
        ++first;
    }
    std::size_t last = bytes.size() - 1;
    while (bytes[last] == original[last]) {
        --last;
    }
    if (static_cast<long>(first) / kPageSize != static_cast<long>(last) / kPageSize) {
        return {CommitPlan::Whole};
    }
    return {CommitPlan::InPlace, first, last - first + 1};
}

}  // namespace store::detail
