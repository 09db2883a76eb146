// New files made whole before they take a name that nothing has.
#include "store/NewFile.h"

#include "store/PendingFile.h"
#include "store/Reasons.h"
#include "store/System.h"

namespace store {

FileStatus CreateNewFile(const std::string& path, const std::vector<unsigned char>& bytes,
                         DiskFlush& flush, unsigned mode) {
    if (detail::HoldsNul(path)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    const std::string folder = detail::SplitPath(path).first;
    detail::PendingFile file(folder, mode & 0777);
    if (!file.valid()) {
        return FileStatus::Failed(detail::Reason(file.error()));
    }
    detail::SystemError error;
    if (!detail::WriteAt(file.file(), bytes.data(), bytes.size(), 0, error) ||
        (detail::kFlushEachFile && !detail::FlushFile(file.file(), error)) ||
        !file.LinkAs(path, error)) {
        FileStatus status = FileStatus::Failed(detail::Reason(error));
        status.exists = error.exists;
        status.writeFailed = !status.exists;
        return status;
    }
    flush.Note(folder);
    return {};
}

}  // namespace store
