// What a batch flushes at its end: one open folder for each file system it committed to, and the
// folders it listed once for what killed jobs left.
#include "store/DiskFlush.h"

#include <cstring>
#include <map>
#include <unordered_set>

#include "store/CommitPlan.h"
#include "store/System.h"

namespace store {

using detail::File;
using detail::SystemError;

struct DiskFlush::State {
    std::map<unsigned long long, File> folders;  // one open folder for each file system
    std::string lastFolder;  // the folder noted last, which a batch usually notes again

    // What a folder held when the batch first looked: every name, and the names that have a
    // temporary file beside them. Each folder is listed once per batch; null when it cannot be.
    struct Listing {
        std::unordered_set<std::string> names;
        std::unordered_set<std::string> withLeftover;
    };
    std::map<std::string, Listing> listings;  // by folder

    const Listing* ListingOf(const std::string& folder) {
        auto found = listings.find(folder);
        if (found == listings.end()) {
            std::vector<std::string> names;
            if (!detail::ListFolder(folder, names)) {
                return nullptr;
            }
            Listing listing;
            const std::size_t suffix = std::strlen(detail::kTemporarySuffix);
            for (std::string& name : names) {
                if (name.size() > suffix &&
                    name.compare(name.size() - suffix, suffix, detail::kTemporarySuffix) == 0) {
                    listing.withLeftover.insert(name.substr(0, name.size() - suffix));
                }
                listing.names.insert(std::move(name));
            }
            found = listings.emplace(folder, std::move(listing)).first;
        }
        return &found->second;
    }
};

DiskFlush::DiskFlush() : m_state(std::make_unique<State>()) {}
DiskFlush::~DiskFlush() = default;

void DiskFlush::Note(const std::string& folder) {
    if (detail::kFlushEachFile || folder == m_state->lastFolder) {
        return;
    }
    detail::FileInfo info;
    SystemError error;
    if (detail::LookAt(folder, true, info, error)) {
        Note(info.device, folder);
        m_state->lastFolder = folder;
    }
}

void DiskFlush::Note(unsigned long long device, const std::string& folder) {
    // Only the first folder of each file system is opened.
    if (detail::kFlushEachFile || m_state->folders.count(device) > 0) {
        return;
    }
    SystemError error;
    File opened = detail::OpenFolder(folder, error);
    if (opened.valid()) {
        m_state->folders.emplace(device, std::move(opened));
    }
}

bool DiskFlush::MayHoldLeftover(const std::string& path) {
    const auto [folder, name] = detail::SplitPath(path);
    const State::Listing* listing = m_state->ListingOf(folder);
    return listing == nullptr || listing->withLeftover.count(name) > 0;
}

bool DiskFlush::MayExist(const std::string& path) {
    const auto [folder, name] = detail::SplitPath(path);
    const State::Listing* listing = m_state->ListingOf(folder);
    return listing == nullptr || listing->names.count(name) > 0;
}

FileStatus DiskFlush::Flush() {
    FileStatus status;
    for (auto& [device, folder] : m_state->folders) {
        SystemError error;
        if (!detail::FlushFileSystem(folder, error) && status.ok) {
            status = FileStatus::Failed(detail::Reason(error), false);
        }
    }
    m_state->folders.clear();
    return status;
}

}  // namespace store
