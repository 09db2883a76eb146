// How a working copy's bytes reach the set: not at all, in place, or as a whole new file.
#include "store/CommitPlan.h"

#include <cctype>
#include <random>

namespace store::detail {

std::string RandomTemporaryName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once for each thread from the system's own source of randomness, which is slow to
    // read on some machines: the names stay unforeseeable to another process.
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = kTemporaryPrefix;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

bool IsTemporaryName(const std::string& name) {
    const auto endsIn = [&](std::size_t from, std::size_t count) {
        if (name.size() != from + count) {
            return false;
        }
        for (std::size_t i = from; i < name.size(); ++i) {
            if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) {
                return false;
            }
        }
        return true;
    };
    const std::string prefix = kTemporaryPrefix;
    const std::string oldPrefix = prefix + "collect-";
    const std::string oldSuffix = kOldTemporarySuffix;
    if (name.compare(0, oldPrefix.size(), oldPrefix) == 0) {
        return endsIn(oldPrefix.size(), 6);
    }
    if (name.compare(0, prefix.size(), prefix) == 0) {
        return endsIn(prefix.size(), kTemporaryLetters);
    }
    return name.size() > oldSuffix.size() &&
           name.compare(name.size() - oldSuffix.size(), oldSuffix.size(), oldSuffix) == 0;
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

}  // namespace store::detail
