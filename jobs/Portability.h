// The portability check behind `stskit check --portable`: what in the wave paths of sets would
// break once the sets and their waves move to another computer, to Windows above all, or are
// gathered into one folder.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/Outcome.h"

namespace jobs {

// What a finding is about. A zone's findings come in this order.
enum class PortabilityRule {
    OutsideSetFolder,    // the path does not lie below the set's folder
    CaseDiffers,         // the file is there only under another case of letters
    Backslash,           // `\` as a separator
    DriveLetter,         // `C:\...`, `C:/...`, `C:...`
    UncPath,             // `\\server\share\...` (or with `/`)
    MacVolume,           // `/Volumes/...`
    WindowsCharacter,    // a name holds one of `: * ? " < > |` or a control character
    TrailingDotOrSpace,  // a name ends with a dot or a space
    ReservedName,        // a name is one of Windows' device names (CON, NUL, COM1, ...)
    TooLong,             // longer than Windows opens (MAX_PATH)
    SameName,            // another sample of the sets checked has the same file name
};
inline constexpr std::size_t kPortabilityRules = 11;

// The short code of a rule, as reports and JSON give it: "outside-folder", "case-differs",
// "backslash", "drive-letter", "unc-path", "mac-volume", "windows-character",
// "trailing-dot-or-space", "reserved-name", "too-long", "same-name".
std::string_view RuleCode(PortabilityRule rule);

// The longest path Windows opens: MAX_PATH is 260 characters, its terminating NUL among them.
inline constexpr std::size_t kWindowsLongestPath = 259;

// A zone of one of the sets checked.
struct ZoneRef {
    std::string set;  // as given
    int keygroup = 0;
    int zone = 0;
    std::string name;  // the path as stored
};

// One rule a zone's path breaks.
struct PortabilityFinding {
    int keygroup = 0;
    int zone = 0;
    std::string name;  // the path as stored
    PortabilityRule rule = PortabilityRule::OutsideSetFolder;
    std::string text;    // the sentence to show, beginning with the path as stored
    std::string onDisk;  // CaseDiffers: the stored path spelt as the folders on disk spell it
    ZoneRef other;       // SameName: the first zone met that names the other sample
};

struct PortabilityResults {
    enum Result {
        Checked,
        ReadFailed,  // the set could not be read, or is no sample set
    };
};

struct SetPortability : PortabilityResults, Outcome<PortabilityResults::Result> {
    std::size_t zones = 0;                     // the zones that hold a path
    std::vector<PortabilityFinding> findings;  // in keygroup, zone, then rule order
};

struct PortabilityTotals {
    std::size_t sets = 0;          // the sets given
    std::size_t unreadable = 0;    // of those, the ones that could not be read
    std::size_t zones = 0;         // the zones that hold a path, in the sets read
    std::size_t flaggedZones = 0;  // the zones with a finding
    std::size_t findings = 0;
    std::array<std::size_t, kPortabilityRules> byRule{};  // indexed by PortabilityRule
};

struct PortabilityRun {
    std::vector<SetPortability> sets;  // one for each set given (or read, when cancelled), in order
    PortabilityTotals totals;
    bool cancelled = false;
};

// Checks every path of each set (read as ListPaths reads it: without a lock, a file that is not a
// sample set refused) against the rules, and the file names of all the sets together. Writes
// nothing.
//
// A relative path is taken from the set's folder made absolute. OutsideSetFolder: the path, `.`
// and `..` worked out, does not lie below that folder, as spelt or with its links followed (a
// drive letter's path on a system without drives never does). CaseDiffers: each name of the path
// is looked up in its folder, first exactly, then ignoring ASCII case; the path is reported when
// it reaches a file only through a name of other case (the first in byte order where several
// have it), as on a system that tells case apart it names nothing, and on one that ignores case
// it names a file a move to the other kind of system would lose. A folder that cannot be listed
// is taken as spelt. The rules of Windows' names apply to each name of the stored path (not to
// `.`, `..`, a drive or the set's folder). TooLong counts the path Windows would open: a drive's
// or a share's path as stored, one beginning with a single separator on the current drive (two
// characters more), a relative one after the set's folder; `\` and `/` are one character each,
// and a path in UTF-8 counts its UTF-16 units, any other byte one character. SameName: two zones
// name different samples when their files differ, or when either names no file here and their
// paths (worked out as above; a drive's path ignoring ASCII case) differ; file names compare
// ignoring ASCII case.
//
// `cancel`, when given, is looked at between two sets: once true no further set is read, and
// the run holds the sets read before (`cancelled`).
PortabilityRun CheckPortability(const std::vector<std::string>& sets,
                                const std::atomic<bool>* cancel = nullptr);

// True when path lies below folder, both absolute and lexically normal: it begins with every part
// of folder and has more (on Windows the parts compare without regard to ASCII case).
bool LiesBelow(const std::filesystem::path& path, const std::filesystem::path& folder);

// Two of the check's questions about one stored path of the set at setPath, asked the same way
// (each folder listed once however many paths are asked about).
class PathLookup {
public:
    PathLookup();
    ~PathLookup();
    PathLookup(const PathLookup&) = delete;
    PathLookup& operator=(const PathLookup&) = delete;

    // The stored path spelt as the folders on disk spell it, when it reaches a file only through
    // names of another case of letters (CaseDiffers); nothing otherwise.
    std::optional<std::string> SpeltOnDisk(const std::string& stored, const std::string& setPath);
    // True when the path does not lie below the set's folder (OutsideSetFolder).
    bool OutsideSetFolder(const std::string& stored, const std::string& setPath) const;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

}  // namespace jobs
