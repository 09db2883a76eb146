// Following a set's links to the file they name.
#include "store/Links.h"

#include "store/Reasons.h"
#include "store/System.h"

namespace store::detail {

std::string FollowLinks(const std::string& path, std::string& reason, std::optional<bool>* seen) {
    FileInfo info;
    SystemError error;
    if (!LookAt(path, false, info, error)) {
        if (seen != nullptr && error.missing) {
            *seen = false;
        }
        return path;  // the open that follows tells why
    }
    if (info.kind != Kind::Link) {
        if (seen != nullptr) {
            *seen = true;
        }
        return path;
    }
    std::string resolved;
    if (!ResolveLinks(path, resolved, error)) {
        reason = error.missing ? kLinkToNothingReason : Reason(error);
        return {};
    }
    return resolved;
}

}  // namespace store::detail
