// Internal to the commit path: the file a path names once its links are followed.
#pragma once

#include <optional>
#include <string>

namespace store::detail {

// The file a path names, links followed: the path itself when it is no link. Empty, with the
// reason, for a link to nothing. `seen`, when given, is what the look at path found when it is no
// link (whether anything has the name), and stays empty when the look failed for another reason
// or the path is a link.
std::string FollowLinks(const std::string& path, std::string& reason,
                        std::optional<bool>* seen = nullptr);

}  // namespace store::detail
