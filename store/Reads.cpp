// The reads that change nothing and lock nothing.
#include "store/Reads.h"

#include "store/Reasons.h"
#include "store/System.h"

namespace store {

using detail::FileInfo;
using detail::SystemError;

namespace {

FileStamp StampFrom(const FileInfo& info) {
    FileStamp stamp;
    stamp.device = info.device;
    stamp.inode = info.inode;
    stamp.size = info.size;
    stamp.changedNs = info.changedNs;
    return stamp;
}

}  // namespace

FileStatus ReadRegularFile(const std::string& path, std::vector<unsigned char>& bytes,
                           FileStamp* stamp) {
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    SystemError error;
    detail::File file = detail::OpenToRead(path, error);
    if (!file.valid()) {
        return FileStatus::Failed(detail::OpenReason(error));
    }
    FileInfo info;
    if (!detail::Stat(file, info, error) || info.kind != detail::Kind::Regular) {
        return FileStatus::Failed(detail::KindReason(info.kind));
    }
    if (!detail::ReadAll(file, info.size, bytes, error)) {
        return FileStatus::Failed(detail::Reason(error));
    }
    // A file written while it was read is not one version: it gets no stamp to be kept by.
    if (stamp != nullptr) {
        FileInfo after;
        *stamp = detail::Stat(file, after, error) && StampFrom(after) == StampFrom(info) &&
                         static_cast<long long>(bytes.size()) == info.size
                     ? StampFrom(info)
                     : FileStamp{};
    }
    return {};
}

bool StampOf(const std::string& path, FileStamp& stamp) {
    FileInfo info;
    SystemError error;
    if (detail::HoldsNul(path) || !detail::LookAt(path, true, info, error) ||
        info.kind != detail::Kind::Regular) {
        return false;
    }
    stamp = StampFrom(info);
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    return SameFileAs(a, {b}) == 0;
}

int SameFileAs(const std::string& path, const std::vector<std::string>& others) {
    FileInfo first;
    SystemError error;
    if (!detail::LookAt(path, true, first, error)) {
        return error.missing ? kNothingThere : -1;
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        FileInfo other;
        if (detail::LookAt(others[i], true, other, error) && other.device == first.device &&
            other.inode == first.inode) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool NameTakenIn(const std::string& folder, const std::string& name) {
    FileInfo info;
    SystemError error;
    return detail::LookAt(folder + "/" + name, false, info, error);
}

}  // namespace store
