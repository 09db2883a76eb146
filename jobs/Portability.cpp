// Checking the wave paths of sets for what would break on another computer or in one folder.
#include "jobs/Portability.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "jobs/PathJobs.h"
#include "jobs/SamplePaths.h"
#include "store/Reads.h"
#include "sts/PathSyntax.h"
#include "sts/SystemPath.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCodes[kPortabilityRules] = {
    "outside-folder", "case-differs", "backslash",         "drive-letter",
    "unc-path",       "mac-volume",   "windows-character", "trailing-dot-or-space",
    "reserved-name",  "too-long",     "same-name",
};

// The characters no name may hold on Windows, beside the control characters and the separators.
constexpr std::string_view kWindowsForbidden = ":*?\"<>|";

// The names Windows keeps for devices, with or without an extension, in any case.
const std::set<std::string>& ReservedNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all{"CON", "PRN", "AUX", "NUL"};
        for (char digit = '1'; digit <= '9'; ++digit) {
            all.insert(std::string("COM") + digit);
            all.insert(std::string("LPT") + digit);
        }
        return all;
    }();
    return names;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper;
}

bool BeginsWithDrive(std::string_view path) {
    return path.size() >= 2 &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':';
}

// Two separators to begin with, as `\\server\share` and `//server/share` do.
bool BeginsAsShare(std::string_view path) {
    return path.size() >= 2 && sts::IsSeparator(path[0]) && sts::IsSeparator(path[1]);
}

// A path from the folder it is read in: neither a drive's, nor one beginning with a separator.
bool IsRelative(std::string_view path) {
    return !path.empty() && !sts::IsSeparator(path[0]) && !BeginsWithDrive(path);
}

std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    quoted += name;
    quoted += '"';
    return quoted;
}

// One name of a stored path, and where it begins in the path.
struct PathName {
    std::size_t offset = 0;
    std::string_view text;
};

// The names of path from `start` on, split at every `/` and `\`; empty ones are left out.
std::vector<PathName> SplitNames(std::string_view path, std::size_t start) {
    std::vector<PathName> names;
    std::size_t begin = start;
    for (std::size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || sts::IsSeparator(path[i])) {
            if (i > begin) {
                names.push_back({begin, path.substr(begin, i - begin)});
            }
            begin = i + 1;
        }
    }
    return names;
}

// The names of a stored path that Windows' rules of names apply to: not a drive (`C:`), nor the
// `?` or `.` of a `\\?\` or `\\.\` prefix, nor `.` and `..`.
std::vector<PathName> WindowsNames(std::string_view stored) {
    std::size_t start = 0;
    if (stored.size() >= 4 && BeginsAsShare(stored) && (stored[2] == '?' || stored[2] == '.') &&
        sts::IsSeparator(stored[3])) {
        start = 4;
    }
    if (BeginsWithDrive(stored.substr(start))) {
        start += 2;
    }
    std::vector<PathName> names = SplitNames(stored, start);
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const PathName& name) { return name.text == "." || name.text == ".."; }),
        names.end());
    return names;
}

// The characters Windows counts in text: UTF-16 units when the text is UTF-8, else one a byte
// (a code page's character).
std::size_t WindowsLength(std::string_view text) {
    if (!IsUtf8(text)) {
        return text.size();
    }
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;  // four bytes are a character beyond U+FFFF, a pair
        }
    }
    return units;
}

// Two names of a path's parts as the system compares them: Windows ignores ASCII case.
bool SameName(const fs::path& a, const fs::path& b) {
#ifdef _WIN32
    return AsciiLower(sts::TextOf(a)) == AsciiLower(sts::TextOf(b));
#else
    return a == b;
#endif
}

// True when path lies below folder: it begins with every part of folder and has more.
bool Below(const fs::path& path, const fs::path& folder) {
    auto part = path.begin();
    for (const fs::path& folderPart : folder) {
        if (folderPart.empty()) {
            continue;  // the end of a folder written with a trailing separator
        }
        if (part == path.end() || !SameName(*part, folderPart)) {
            return false;
        }
        ++part;
    }
    return part != path.end() && !part->empty();
}

// The names of folders, each listed once in a run: exactly, and ASCII-lowercased to the first of
// them in byte order.
class Listings {
public:
    struct Listing {
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, std::string> byLower;
    };

    // The folder's listing, or nothing when it cannot be listed.
    const Listing* Of(const std::string& folder) {
        auto found = m_listed.find(folder);
        if (found == m_listed.end()) {
            found = m_listed.emplace(folder, List(folder)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    // Where SpeltOnDisk stands after the names of a stored path before its last: the folder
    // reached, the path up to there spelt as on disk, and whether that differs from the stored.
    struct Spelt {
        std::string at;
        std::string spelt;
        bool differs = false;
    };
    // By the folder the walk starts from, a NUL and the stored path up to its last name; nothing
    // where a name on the way is in no case there.
    std::unordered_map<std::string, std::optional<Spelt>> folders;

private:
    static std::optional<Listing> List(const std::string& folder) {
        std::vector<store::FolderEntry> entries;
        std::string reason;
        if (!store::ListFolderEntries(folder, entries, reason)) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        names.reserve(entries.size());
        for (store::FolderEntry& entry : entries) {
            names.push_back(std::move(entry.name));
        }
        std::sort(names.begin(), names.end());
        Listing listing;
        for (const std::string& name : names) {
            listing.byLower.emplace(AsciiLower(name), name);  // the first in byte order stays
        }
        listing.names.insert(std::make_move_iterator(names.begin()),
                             std::make_move_iterator(names.end()));
        return listing;
    }

    std::unordered_map<std::string, std::optional<Listing>> m_listed;
};

// The path of `name` in the folder `folder`, both as text.
void Enter(std::string& folder, std::string_view name) {
    if (!folder.empty() && !sts::IsSeparator(folder.back())) {
        folder += '/';
    }
    folder += name;
}

// Walks `names` of a stored path from the folder `at`, each spelt in `spelt` (the stored path)
// as the folder it lies in spells it where only its case differs (`differs` then set); `at`
// follows. False when a name is in its folder in no case.
bool SpellNames(const PathName* name, const PathName* end, std::string& at, std::string& spelt,
                bool& differs, Listings& listings) {
    for (; name != end; ++name) {
        const std::string text(name->text);
        const Listings::Listing* listing =
            (text == "." || text == "..") ? nullptr : listings.Of(at);
        if (listing == nullptr || listing->names.count(text) > 0) {
            Enter(at, text);  // `.`, `..`, a folder that cannot be listed: as spelt
            continue;
        }
        const auto other = listing->byLower.find(AsciiLower(text));
        if (other == listing->byLower.end()) {
            return false;
        }
        // Only ASCII case differs, so the name on disk has the same length.
        spelt.replace(name->offset, name->text.size(), other->second);
        differs = true;
        Enter(at, other->second);
    }
    return true;
}

// The stored path spelt as the folders on disk spell it, when it reaches a file only through
// names of another case; nothing when it names the file as spelt, or none at all, or cannot be
// looked up here (a drive's path off Windows, a share).
std::optional<std::string> SpeltOnDisk(const std::string& stored, const fs::path& setFolder,
                                       Listings& listings) {
    if (stored.empty()) {
        return std::nullopt;
    }
    std::string at;
    std::size_t start = 0;
    if (IsRelative(stored)) {  // `\` and `/` are alike to it
        at = sts::TextOf(setFolder);
    } else if (sts::IsSeparator(stored.front()) && !BeginsAsShare(stored)) {
        at = "/";
    } else {
#ifdef _WIN32
        if (!BeginsWithDrive(stored) || stored.size() < 3 || !sts::IsSeparator(stored[2])) {
            return std::nullopt;
        }
        at = stored.substr(0, 2) + "/";
        start = 3;
#else
        return std::nullopt;
#endif
    }
    std::string spelt = stored;
    bool differs = false;
    const std::vector<PathName> names = SplitNames(stored, start);
    const PathName* name = names.data();
    const PathName* end = names.data() + names.size();
    // The paths of a library's waves share their folders: the walk over the names before the
    // last is made once for each folder it starts from and each spelling of those names.
    if (names.size() >= 2) {
        const PathName& beforeLast = names[names.size() - 2];
        const std::size_t length = beforeLast.offset + beforeLast.text.size();
        std::string key = at;
        key += '\0';
        key.append(stored, 0, length);
        auto [known, added] = listings.folders.try_emplace(std::move(key));
        if (added) {
            Listings::Spelt folder{at, stored.substr(0, length), false};
            if (SpellNames(name, end - 1, folder.at, folder.spelt, folder.differs, listings)) {
                known->second = std::move(folder);
            }
        }
        if (!known->second) {
            return std::nullopt;
        }
        at = known->second->at;
        spelt.replace(0, length, known->second->spelt);
        differs = known->second->differs;
        name = end - 1;
    }
    if (!SpellNames(name, end, at, spelt, differs, listings) || !differs ||
        !NamesExistingFile(at)) {
        return std::nullopt;
    }
    return spelt;
}

// The file a stored path names, worked out from the set's folder: absolute and lexically normal
// where it can be (a drive's path off Windows stays as stored, `\` as `/`).
fs::path WavePath(const std::string& stored, const fs::path& setFolder) {
    const std::string slashed = SlashPath(stored);
    fs::path wave = IsRelative(slashed) ? setFolder / sts::PathOf(slashed) : sts::PathOf(slashed);
    if (!wave.is_absolute() && !BeginsWithDrive(slashed)) {
        std::error_code error;
        fs::path absolute = fs::absolute(wave, error);  // on Windows `/x` is on the current drive
        if (!error) {
            wave = std::move(absolute);
        }
    }
    return wave.lexically_normal();
}

bool OutsideFolder(const fs::path& wave, const fs::path& setFolder) {
    if (!wave.is_absolute()) {
        return true;  // a drive's path on a system without drives
    }
    if (Below(wave, setFolder)) {
        return false;
    }
    std::error_code waveError;
    std::error_code folderError;
    const fs::path realWave = fs::weakly_canonical(wave, waveError);
    const fs::path realFolder = fs::weakly_canonical(setFolder, folderError);
    return waveError || folderError || !Below(realWave, realFolder);
}

// The path Windows would open for a stored path: see CheckPortability.
std::string WindowsPath(const std::string& stored, const fs::path& setFolder) {
    const std::string slashed = SlashPath(stored);
    const auto onDrive = [](const std::string& path) {
        return BeginsWithDrive(path) || BeginsAsShare(path) ? path : "C:" + path;
    };
    if (IsRelative(slashed)) {
        return onDrive(SlashPath(sts::TextOf(setFolder))) + "/" + slashed;
    }
    return onDrive(slashed);
}

// A finding of the rule on the zone, its text the stored path and `says`.
PortabilityFinding Found(const ZonePath& zone, PortabilityRule rule, const std::string& says) {
    PortabilityFinding finding;
    finding.keygroup = zone.keygroup;
    finding.zone = zone.zone;
    finding.name = zone.name;
    finding.rule = rule;
    finding.text = zone.name + " " + says;
    return finding;
}

// What the first name holding a character Windows cannot store holds, or nothing.
std::optional<std::string> ForbiddenCharacter(const std::vector<PathName>& names) {
    for (const PathName& name : names) {
        const auto bad = std::find_if(name.text.begin(), name.text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 ||
                   kWindowsForbidden.find(c) != std::string_view::npos;
        });
        if (bad == name.text.end()) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(*bad);
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const std::string character = byte < 0x20 ? std::string("the control character 0x") +
                                                        kDigits[byte >> 4] + kDigits[byte & 0x0F]
                                                  : Quoted(std::string(1, *bad));
        return "holds " + character + " in the name " + Quoted(name.text) +
               ", which Windows cannot store";
    }
    return std::nullopt;
}

std::optional<std::string> TrailingDotOrSpace(const std::vector<PathName>& names) {
    for (const PathName& name : names) {
        if (name.text.back() == '.' || name.text.back() == ' ') {
            return "has the name " + Quoted(name.text) + ", ending with a " +
                   (name.text.back() == '.' ? "dot" : "space") +
                   ", which Windows drops from a name";
        }
    }
    return std::nullopt;
}

// The device name before a name's first dot, trailing spaces dropped, makes the name a device's.
std::optional<std::string> ReservedName(const std::vector<PathName>& names) {
    for (const PathName& name : names) {
        std::string_view base = name.text.substr(0, name.text.find('.'));
        while (!base.empty() && base.back() == ' ') {
            base.remove_suffix(1);
        }
        if (const std::string device = AsciiUpper(base); ReservedNames().count(device) > 0) {
            return "has the name " + Quoted(name.text) + ", which Windows keeps for the device " +
                   device;
        }
    }
    return std::nullopt;
}

// The findings of every rule but SameName on one zone, in rule order.
std::vector<PortabilityFinding> ZoneFindings(const ZonePath& zone, const fs::path& setFolder,
                                             const fs::path& wave, Listings& listings) {
    std::vector<PortabilityFinding> findings;
    const auto add = [&](PortabilityRule rule, const std::string& says) {
        findings.push_back(Found(zone, rule, says));
    };
    const std::string& stored = zone.name;
    const std::string slashed = SlashPath(stored);

    if (OutsideFolder(wave, setFolder)) {
        add(PortabilityRule::OutsideSetFolder,
            "lies outside the set's folder " + sts::TextOf(setFolder));
    }
    if (std::optional<std::string> spelt = SpeltOnDisk(stored, setFolder, listings)) {
        add(PortabilityRule::CaseDiffers,
            "is " + *spelt +
                " on disk, in other case: a system that tells case apart finds no "
                "file");
        findings.back().onDisk = std::move(*spelt);
    }
    if (stored.find('\\') != std::string::npos) {
        add(PortabilityRule::Backslash,
            "separates its names with \\, which only Windows reads as a separator");
    }
    if (BeginsWithDrive(stored)) {
        add(PortabilityRule::DriveLetter,
            "begins with the drive letter " + stored.substr(0, 2) + ", which only Windows has");
    }
    if (BeginsAsShare(stored) && stored.size() > 2 && !sts::IsSeparator(stored[2])) {
        add(PortabilityRule::UncPath,
            "names a network share as Windows does, which other systems do not read");
    }
    if (!BeginsAsShare(slashed) && AsciiLower(slashed.substr(0, 9)) == "/volumes/") {
        add(PortabilityRule::MacVolume,
            "lies on a Mac volume under /Volumes, which other systems do not have");
    }
    const std::vector<PathName> names = WindowsNames(stored);
    if (std::optional<std::string> says = ForbiddenCharacter(names)) {
        add(PortabilityRule::WindowsCharacter, *says);
    }
    if (std::optional<std::string> says = TrailingDotOrSpace(names)) {
        add(PortabilityRule::TrailingDotOrSpace, *says);
    }
    if (std::optional<std::string> says = ReservedName(names)) {
        add(PortabilityRule::ReservedName, *says);
    }
    if (const std::size_t length = WindowsLength(WindowsPath(stored, setFolder));
        length > kWindowsLongestPath) {
        add(PortabilityRule::TooLong, "makes a path of " + std::to_string(length) +
                                          " characters as Windows would open it, which opens at "
                                          "most " +
                                          std::to_string(kWindowsLongestPath) + " (MAX_PATH)");
    }
    return findings;
}

// One sample the zones name, as SameName tells samples apart.
struct Sample {
    std::string pathKey;  // the worked-out path; a drive's ASCII-lowercased
    bool there = false;   // a regular file is there, with `stamp`
    store::FileStamp stamp;
    ZoneRef first;  // the first zone met that names it
};

bool SameSample(const Sample& a, const Sample& b) {
    if (a.there && b.there) {
        return a.stamp.device == b.stamp.device && a.stamp.inode == b.stamp.inode;
    }
    return a.pathKey == b.pathKey;
}

std::string SampleKey(const fs::path& wave) {
    const std::string text = SlashPath(sts::TextOf(wave));
#ifdef _WIN32
    return AsciiLower(text);
#else
    return BeginsWithDrive(text) ? AsciiLower(text) : text;
#endif
}

// The last name of a stored path, ASCII-lowercased; empty when it ends with a separator.
std::string FileNameKey(const std::string& stored) {
    const std::size_t separator = sts::LastSeparator(stored);
    return AsciiLower(separator == std::string::npos ? stored : stored.substr(separator + 1));
}

// The samples the zones of a run name, by file name, each once, in the order met.
class SamplesByName {
public:
    // The index of sample among those of its file name; a new one is added.
    std::size_t Add(const std::string& nameKey, Sample sample) {
        std::vector<Sample>& named = m_byName[nameKey];
        const auto same = std::find_if(named.begin(), named.end(), [&](const Sample& other) {
            return SameSample(sample, other);
        });
        if (same != named.end()) {
            return static_cast<std::size_t>(same - named.begin());
        }
        named.push_back(std::move(sample));
        return named.size() - 1;
    }

    // The first sample met of the file name that is not the one at index; null when it is alone.
    const Sample* Other(const std::string& nameKey, std::size_t index) const {
        const auto found = m_byName.find(nameKey);
        if (found == m_byName.end() || found->second.size() < 2) {
            return nullptr;
        }
        return &found->second[index == 0 ? 1 : 0];
    }

private:
    std::map<std::string, std::vector<Sample>> m_byName;
};

// A zone as the first pass leaves it: its findings but SameName, and the sample it names.
struct CheckedZone {
    ZonePath zone;
    std::vector<PortabilityFinding> findings;
    std::string nameKey;     // FileNameKey; empty when the path ends with a separator
    std::size_t sample = 0;  // among the samples of its file name
};

PortabilityFinding SameNameFinding(const ZonePath& zone, const ZoneRef& other) {
    PortabilityFinding finding =
        Found(zone, PortabilityRule::SameName,
              "has the file name of " + other.name + ", another sample (" + other.set +
                  ", keygroup " + std::to_string(other.keygroup) + " zone " +
                  std::to_string(other.zone) + "): gathered into one folder, the two would clash");
    finding.other = other;
    return finding;
}

// The folder of the set at setPath, absolute where it can be.
fs::path SetFolder(const std::string& setPath) {
    std::error_code error;
    const fs::path absolute = fs::absolute(sts::PathOf(setPath), error);
    return (error ? sts::PathOf(setPath) : absolute).lexically_normal().parent_path();
}

}  // namespace

struct PathLookup::Cache {
    Listings listings;
};

PathLookup::PathLookup() : m_cache(std::make_unique<Cache>()) {}
PathLookup::~PathLookup() = default;

std::optional<std::string> PathLookup::SpeltOnDisk(const std::string& stored,
                                                   const std::string& setPath) {
    // Only a relative path is looked for from the set's folder, which is worked out for it
    // alone: the paths of a library moved from another computer are mostly a drive's.
    const bool relative = IsRelative(SlashPath(stored));
    return jobs::SpeltOnDisk(stored, relative ? SetFolder(setPath) : fs::path(), m_cache->listings);
}

bool PathLookup::OutsideSetFolder(const std::string& stored, const std::string& setPath) const {
    const fs::path setFolder = SetFolder(setPath);
    return OutsideFolder(WavePath(stored, setFolder), setFolder);
}

bool LiesBelow(const fs::path& path, const fs::path& folder) {
    return Below(path, folder);
}

std::string_view RuleCode(PortabilityRule rule) {
    return kCodes[static_cast<std::size_t>(rule)];
}

PortabilityRun CheckPortability(const std::vector<std::string>& sets,
                                const std::atomic<bool>* cancel) {
    PortabilityRun run;
    run.totals.sets = sets.size();
    Listings listings;
    SamplesByName samples;

    // Every rule but SameName, set by set; SameName needs the file names of all the sets.
    std::vector<std::vector<CheckedZone>> checked(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (cancel != nullptr && cancel->load()) {
            run.cancelled = true;
            checked.resize(s);
            break;
        }
        ListOutcome listed = ListPaths(sets[s]);
        SetPortability& set = run.sets.emplace_back();
        set.path = sets[s];
        if (!listed.Done()) {
            set.result = SetPortability::ReadFailed;
            set.text = std::move(listed.text);
            set.reason = std::move(listed.reason);
            ++run.totals.unreadable;
            continue;
        }
        const fs::path setFolder = SetFolder(sets[s]);
        set.zones = listed.zones.size();
        run.totals.zones += set.zones;
        for (ZonePath& zone : listed.zones) {
            const fs::path wave = WavePath(zone.name, setFolder);
            CheckedZone& one = checked[s].emplace_back();
            one.findings = ZoneFindings(zone, setFolder, wave, listings);
            one.nameKey = FileNameKey(zone.name);
            if (!one.nameKey.empty()) {
                Sample sample;
                sample.pathKey = SampleKey(wave);
                sample.there = store::StampOf(sts::TextOf(wave), sample.stamp);
                sample.first = {sets[s], zone.keygroup, zone.zone, zone.name};
                one.sample = samples.Add(one.nameKey, std::move(sample));
            }
            one.zone = std::move(zone);
        }
    }

    for (std::size_t s = 0; s < checked.size(); ++s) {
        for (CheckedZone& one : checked[s]) {
            if (const Sample* other =
                    one.nameKey.empty() ? nullptr : samples.Other(one.nameKey, one.sample)) {
                one.findings.push_back(SameNameFinding(one.zone, other->first));
            }
            if (!one.findings.empty()) {
                ++run.totals.flaggedZones;
            }
            for (PortabilityFinding& finding : one.findings) {
                ++run.totals.findings;
                ++run.totals.byRule[static_cast<std::size_t>(finding.rule)];
                run.sets[s].findings.push_back(std::move(finding));
            }
        }
    }
    return run;
}

}  // namespace jobs
