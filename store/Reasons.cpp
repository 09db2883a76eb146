// The words of the commit path's failures.
#include "store/Reasons.h"

namespace store::detail {

// Builds the phrases in which failures reach the user, from a kind, a SystemError or a count. What
// was found at the path goes before the system's words where it explains more, and Reason supplies
// those words otherwise.
bool HoldsNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

// The default also answers for links and for kinds not known.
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

// Opening a folder to change it fails with EISDIR, and the look finds Folder, so the answer is "it
// is a folder, not a file". A regular file refused for its permissions keeps the system's reason.
std::string OpenReason(const SystemError& error) {
    return error.there != Kind::Unknown && error.there != Kind::Regular ? KindReason(error.there)
                                                                        : Reason(error);
}

// A rename gives only one name the new file; the others would keep the old bytes.
std::string HardLinksReason(unsigned long long links) {
    return "it has " + std::to_string(links) +
           " names (hard links), which replacing it would split";
}

std::string BesideReason(const std::string& temporary) {
    return "the file beside it, " + temporary + ", is not a regular file";
}

// `what` is used only for an extended attribute; steps without a case of their own read "its
// attributes".
std::string KeepReason(KeepStep step, const SystemError& error, const std::string& what) {
    std::string kept;
    switch (step) {
        case KeepStep::Owner:
            kept = "its owner and group";
            break;
        case KeepStep::Mode:
            kept = "its mode";
            break;
        case KeepStep::ExtendedAttribute:
            kept = "its extended attribute " + what;
            break;
        case KeepStep::Flags:
            kept = "its file flags";
            break;
        default:
            kept = "its attributes";
            break;
    }
    return kept + " could not be kept on a new file (" + Reason(error) + ")";
}

std::string FolderReason(const std::string& folder, const SystemError& error) {
    // denied covers EACCES, EPERM and EROFS. Other failures, such as a full disk, are not the
    // folder's refusal and go out in the system's words alone.
    if (error.denied) {
        return "no file can be made in the folder " + folder + " (" + Reason(error) + ")";
    }
    return Reason(error);
}

std::string TooLargeReason(long long size) {
    return "it is " + std::to_string(size) + " bytes, far larger than any sample set";
}

FileStatus InUse() {
    FileStatus status = FileStatus::Failed(kInUseReason);
    // The flag lets a caller tell this failure from others without comparing text.
    status.inUse = true;
    return status;
}

}  // namespace store::detail
