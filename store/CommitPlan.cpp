// The parts of the commit path that are the same on every system.
#include "store/CommitPlan.h"

#include "store/CreateSet.h"
#include "store/Reads.h"
#include "store/WorkingCopy.h"

#include <algorithm>
#include <filesystem>

#include "sts/SystemPath.h"

namespace store {
namespace detail {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return std::max(0, static_cast<int>(left.count()));
}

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

std::string HardLinksReason(unsigned long long links) {
    return "it has " + std::to_string(links) +
           " names (hard links), which replacing it would split";
}

}  // namespace detail

FileStatus WorkingCopy::Rehearse() {
    std::vector<unsigned char> bytes;
    if (!Bytes(bytes)) {
        return FileStatus::Failed("the working copy in memory failed");
    }
    if (detail::PlanCommit(Original(), bytes).kind == detail::CommitPlan::Whole && Links() > 1) {
        return FileStatus::Failed(detail::HardLinksReason(Links()));
    }
    return {};
}

FileStatus RehearseCreateSet(const std::string& path, bool& replaced, int waitMs) {
    replaced = false;
    if (path.find('\0') != std::string::npos) {
        return FileStatus::Failed("the path holds a NUL byte");
    }
    // Nothing there (a link to nothing included): CreateSet makes the set. Anything else is
    // opened as CreateSet would open it, and refused the same way.
    std::error_code error;
    if (!std::filesystem::exists(sts::PathOf(path), error) && !error) {
        return {};
    }
    FileStatus status;
    WorkingCopy copy = WorkingCopy::Open(path, status, waitMs, nullptr, true);
    if (!copy.IsOpen()) {
        return status;
    }
    if (copy.Links() > 1) {
        return FileStatus::Failed(detail::HardLinksReason(copy.Links()));
    }
    replaced = true;
    return {};
}

std::string TemporaryPathFor(const std::string& target) {
    return target + detail::kTemporarySuffix;
}

}  // namespace store
