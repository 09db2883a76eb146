// Copies of a file into a folder, made whole before they take a name that nothing has.
#include "store/Copy.h"

#include <memory>

#include "store/PendingFile.h"
#include "store/Reads.h"
#include "store/Reasons.h"
#include "store/Staging.h"
#include "store/System.h"

namespace store {

using detail::SystemError;

// Nothing shows under the new name while this runs: the bytes go into a PendingFile, a name is
// picked only once they are all written, and the batch is handed both. A failure on the way
// returns before `name` is set or anything is staged.
FileStatus CopyFileInto(
    const std::string& source, const FileStamp& expected, const std::string& folder,
    const std::function<std::string(const std::function<bool(const std::string&)>&)>& pickName,
    std::string& name, BatchCommit& batch) {
    if (detail::HoldsNul(source)) {
        return FileStatus::Failed(detail::kNulByteReason);
    }
    // Should the path have become a FIFO since it was looked at, opening it does not wait, and
    // the check below refuses it.
    SystemError error;
    detail::File in = detail::OpenToRead(source, error);
    if (!in.valid()) {
        return FileStatus::Failed(detail::OpenReason(error));
    }
    detail::FileInfo info;
    if (!detail::Stat(in, info, error)) {
        return FileStatus::Failed(detail::Reason(error));
    }
    // The check is made on the opened file, not the path, so a path pointed at another file since
    // `expected` was taken is caught here.
    if (info.kind != detail::Kind::Regular || info.device != expected.device ||
        info.inode != expected.inode) {
        return FileStatus::Failed(detail::kNotRegularReason);
    }
    // The mask drops the set-user-ID, set-group-ID and sticky bits: 04755 becomes 0755.
    auto out = std::make_unique<detail::PendingFile>(folder, info.mode & 0777);
    if (!out->valid()) {
        return FileStatus::Failed(detail::FolderReason(folder, out->error()));
    }
    // Captures `error` by reference, so it reports the latest failed call; a failed read of the
    // source sets writeFailed too.
    const auto fail = [&] {
        FileStatus status = FileStatus::Failed(detail::Reason(error));
        status.writeFailed = true;
        return status;
    };
    unsigned char buffer[1 << 16];
    // A short read is fine, since offset moves by what was got: 100000 bytes may come as 65536 at
    // 0, then 34464 at 65536, then 0 to end. An empty source ends at once.
    for (long long offset = 0;;) {
        const long long got = detail::ReadSome(in, buffer, sizeof buffer, error);
        if (got < 0) {
            return fail();
        }
        if (got == 0) {
            break;
        }
        if (!detail::WriteAt(out->file(), buffer, static_cast<std::size_t>(got), offset, error)) {
            return fail();
        }
        offset += got;
    }
    if (detail::kFlushEachFile && !detail::FlushFile(out->file(), error)) {
        return fail();
    }
    const std::string inFolder = folder == "/" ? "/" : folder + "/";
    // Names staged in the batch are not in the folder yet, so both places are asked.
    name = pickName([&](const std::string& candidate) {
        return detail::StagedToAppear(batch, inFolder + candidate) ||
               NameTakenIn(folder, candidate);
    });
    detail::Staged staged;
    staged.kind = detail::Staged::Link;
    staged.target = inFolder + name;
    staged.pending = std::move(out);
    detail::Stage(batch, std::move(staged), 0, folder);
    return {};
}

}  // namespace store
