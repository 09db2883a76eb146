// Matching, relinking, finding and collecting the wave paths stored in sample sets.
#include "jobs/SamplePaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "store/FileStatus.h"
#include "store/Reads.h"
#include "sts/SystemPath.h"

namespace jobs {

namespace {

namespace fs = std::filesystem;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A drive letter and its colon, as in `C:` or `c:/x`.
bool BeginsWithDrive(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool IsBareDrive(std::string_view path) {
    return path.size() == 2 && BeginsWithDrive(path);
}

std::string DropTrailingSeparators(std::string path) {
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool PrefixMatches(std::string_view path, std::string_view prefix, bool ignoreCase) {
    if (path.size() < prefix.size()) {
        return false;
    }
    if (!ignoreCase) {
        return path.substr(0, prefix.size()) == prefix;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(path[i]) != AsciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

std::string SlashPath(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsAbsoluteStoredPath(std::string_view stored) {
    // `\` counts as `/` in the first byte alone, so the path is not copied with `\` as `/`: this
    // is asked for every zone of a library.
    return !stored.empty() &&
           (stored.front() == '/' || stored.front() == '\\' || BeginsWithDrive(stored));
}

std::string ResolveStoredPath(std::string_view stored, std::string_view setPath) {
    std::string path = SlashPath(stored);
    if (path.empty() || IsAbsoluteStoredPath(path)) {
        return path;
    }
    const fs::path folder = sts::PathOf(std::string(setPath)).parent_path();
    return folder.empty() ? path : sts::TextOf(folder) + "/" + path;
}

bool BeginsAsWave(const std::vector<unsigned char>& bytes) {
    const auto holds = [&bytes](std::size_t offset, std::string_view tag) {
        return bytes.size() >= offset + tag.size() &&
               std::equal(
                   tag.begin(), tag.end(), bytes.begin() + static_cast<long>(offset),
                   [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
    };
    return bytes.size() >= kWaveHeaderLength && holds(0, kRiffTag) &&
           holds(kWaveTagOffset, kWaveTag);
}

std::optional<std::string> RelinkPath(std::string_view stored, std::string_view from,
                                      std::string_view to) {
    if (stored.empty() || from.empty() || to.empty()) {
        return std::nullopt;
    }
    const std::string path = SlashPath(stored);
    const std::string oldFolder = DropTrailingSeparators(SlashPath(from));
    const std::string slashedTo = SlashPath(to);
    const std::string newFolder = DropTrailingSeparators(slashedTo);
    // `to` is a root when nothing but separators remained to drop, or a drive given as `D:\`.
    const bool newIsRoot =
        newFolder.empty() || (IsBareDrive(newFolder) && slashedTo.size() > newFolder.size());
    const std::string newWhole = newIsRoot ? newFolder + "/" : newFolder;

    if (oldFolder.empty()) {
        // The root: every path that begins with a single separator; `//server` is no local path.
        if (path.front() != '/' || (path.size() > 1 && path[1] == '/')) {
            return std::nullopt;
        }
        return path == "/" ? newWhole : newFolder + path;
    }
    if (!PrefixMatches(path, oldFolder, BeginsWithDrive(oldFolder))) {
        return std::nullopt;
    }
    if (path.size() == oldFolder.size()) {
        return newWhole;
    }
    if (path[oldFolder.size()] != '/') {
        return std::nullopt;
    }
    return newFolder + path.substr(oldFolder.size());
}

WaveIndex::WaveIndex(const std::vector<std::string>& folders) : WaveIndex(folders, Options{}) {}

WaveIndex::WaveIndex(const std::vector<std::string>& folders, const Options& options) {
    for (const std::string& folder : folders) {
        Add(folder, options);
        if (m_stopped != Stop::None) {
            break;
        }
    }
}

void WaveIndex::Add(const std::string& folder, const Options& options) {
    m_stopped = Stop::None;  // each search is watched anew; the cap counts the whole index
    std::error_code error;
    // The named folder is followed when it is a link: the user chose it.
    const fs::file_status status = fs::status(sts::PathOf(folder), error);
    if (status.type() == fs::file_type::not_found) {
        const std::error_code reason =
            error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
        m_problems.push_back({FolderProblem::Kind::Missing, folder, reason.message()});
    } else if (error) {
        m_problems.push_back({FolderProblem::Kind::Unreadable, folder, error.message()});
    } else if (!fs::is_directory(status)) {
        m_problems.push_back({FolderProblem::Kind::NotAFolder, folder,
                              std::make_error_code(std::errc::not_a_directory).message()});
    } else {
        Walk(folder, options);
    }
    Sort();
}

void WaveIndex::Sort() {
    if (!m_folderAgain) {
        return;  // each file was met once
    }
    for (auto& [name, found] : m_byName) {
        std::sort(found.begin(), found.end());
        const auto end = std::unique(found.begin(), found.end());
        m_files -= static_cast<std::size_t>(found.end() - end);
        found.erase(end, found.end());
    }
    m_folderAgain = false;
}

std::uint32_t WaveIndex::FolderId(const std::string& folder) {
    const auto [at, added] =
        m_folderIds.emplace(folder, static_cast<std::uint32_t>(m_folders.size()));
    if (added) {
        m_folders.push_back(folder);
    } else {
        m_folderAgain = true;
    }
    return at->second;
}

void WaveIndex::Walk(const std::string& folder, const Options& options) {
    // How many entries go by between two looks at the cancel and two progress calls.
    constexpr std::size_t kLookEvery = 1024;
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    std::size_t met = 0;
    std::error_code error;
    const fs::path root = fs::absolute(sts::PathOf(folder), error);
    if (error) {
        m_problems.push_back({FolderProblem::Kind::Unreadable, folder, error.message()});
        return;
    }
    // The folders are listed with the kinds their listings give (no look at each entry where the
    // file system tells them), and the paths are joined as text: a tree of 200,000 files is
    // walked in little more than the time its listings take.
    std::vector<std::string> pending{sts::TextOf(root.lexically_normal())};
    std::vector<store::FolderEntry> entries;
    while (!pending.empty()) {
        std::string dir = std::move(pending.back());
        pending.pop_back();
        entries.clear();
        std::string reason;
        if (!store::ListFolderEntries(dir, entries, reason)) {
            m_problems.push_back({FolderProblem::Kind::Unreadable, dir, reason});
            continue;
        }
        if (dir.empty() || (dir.back() != '/' && dir.back() != kSeparator)) {
            dir += kSeparator;
        }
        const std::uint32_t folderId = FolderId(dir);
        for (store::FolderEntry& entry : entries) {
            if (++met % kLookEvery == 1) {
                if (options.cancel != nullptr && options.cancel->load()) {
                    m_stopped = Stop::Cancelled;
                    return;
                }
                if (options.progress) {
                    options.progress(m_files);
                }
            }
            // A link is neither entered nor taken for the file it names.
            if (entry.kind == store::FolderEntry::Kind::Folder) {
                pending.push_back(dir + entry.name);
            } else if (entry.kind == store::FolderEntry::Kind::Regular) {
                if (options.cap != 0 && m_files >= options.cap) {
                    m_stopped = Stop::AtCap;
                    return;
                }
                std::string key = AsciiLower(entry.name);
                m_byName[std::move(key)].push_back({folderId, std::move(entry.name)});
                ++m_files;
            }
        }
    }
    if (options.progress) {
        options.progress(m_files);
    }
}

std::vector<std::string> WaveIndex::Candidates(std::string_view storedPath) const {
    const std::string path = SlashPath(storedPath);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> paths;
    if (name.empty()) {
        return paths;
    }
    const auto found = m_byName.find(AsciiLower(name));
    if (found == m_byName.end()) {
        return paths;
    }
    for (const Found& file : found->second) {
        paths.push_back(m_folders[file.folder] + file.name);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string FreeSampleName(std::string_view fileName,
                           const std::function<bool(const std::string&)>& taken) {
    std::string name(fileName);
    if (!taken(name)) {
        return name;
    }
    std::string stem = name;
    std::string extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && dot + 1 != name.size()) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    for (unsigned long long n = 1;; ++n) {
        std::string candidate = stem;
        candidate.append("-").append(std::to_string(n)).append(extension);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

std::string CollectedZonePath(std::string_view prefixOrDir, std::string_view sampleName) {
    std::string tail = "samples/" + std::string(sampleName);
    if (prefixOrDir.empty()) {
        return tail;
    }
    // A root prefix (`/`) leaves nothing once its separators are dropped, and gives `/samples`.
    return DropTrailingSeparators(SlashPath(prefixOrDir)) + "/" + tail;
}

bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;  // below this the form is overlong
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;  // a continuation byte with no lead, or 0xF8 to 0xFF
        }
        if (bytes.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

namespace {

// The status of what stored names, links followed; none for an empty path or one holding a NUL.
fs::file_status StatusOf(std::string_view stored) {
    const std::string path = SlashPath(stored);
    if (path.empty() || path.find('\0') != std::string::npos) {
        return fs::file_status(fs::file_type::not_found);
    }
    std::error_code error;
    return fs::status(sts::PathOf(path), error);
}

}  // namespace

bool NamesExistingFile(std::string_view stored) {
    const fs::file_status status = StatusOf(stored);
    return fs::exists(status) && !fs::is_directory(status);
}

bool NamesRegularFile(std::string_view stored) {
    return fs::is_regular_file(StatusOf(stored));
}

}  // namespace jobs
