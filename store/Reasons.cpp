// The words of the commit path's failures.
#include "store/Reasons.h"

namespace store::detail {

bool HoldsNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

std::string KindReason(Kind kind) {
    switch (kind) {
        case Kind::Folder:
            return "it is a folder, not a file";
        case Kind::Pipe:
            return "it is a named pipe, not a regular file";
        case Kind::Socket:
            return "it is a socket, not a regular file";
        case Kind::Device:
            return "it is a device, not a regular file";
        default:
            return kNotRegularReason;
    }
}

std::string OpenReason(const SystemError& error) {
    return error.there != Kind::Unknown && error.there != Kind::Regular ? KindReason(error.there)
                                                                        : Reason(error);
}

std::string HardLinksReason(unsigned long long links) {
    return "it has " + std::to_string(links) +
           " names (hard links), which replacing it would split";
}

std::string BesideReason(const std::string& temporary) {
    return "the file beside it, " + temporary + ", is not a regular file";
}

std::string KeepReason(KeepStep step, const SystemError& error) {
    const char* what = step == KeepStep::Owner  ? "its owner and group"
                       : step == KeepStep::Mode ? "its mode"
                                                : "its attributes";
    return std::string(what) + " could not be kept (" + Reason(error) + ")";
}

FileStatus InUse() {
    FileStatus status = FileStatus::Failed(kInUseReason);
    status.inUse = true;
    return status;
}

}  // namespace store::detail
