// Deriving, applying, reading and writing path rules.
#include "jobs/PathRules.h"

#include <algorithm>
#include <filesystem>

#include "jobs/Run.h"
#include "jobs/SamplePaths.h"
#include "store/Reads.h"
#include "sts/SystemPath.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;

// Folds ASCII letters only, so bytes of a UTF-8 letter such as `É` must match exactly. DeriveRule
// asks the file system before it accepts a match made here.
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes must be compared first: std::equal with three iterators reads as many characters
    // from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A path (with `/` only) as its root and its components.
struct Parts {
    std::size_t root = 0;      // the root's length: `/`, `C:/`, `C:`, `//server/share`; 0 if none
    bool rootIsFolder = true;  // a path may lie under the root alone (not so for `C:` or none)
    std::vector<std::pair<std::size_t, std::size_t>> names;  // each component's start and length
};

// Records offsets into the path rather than copies of its names. `C:/Samples/Drums/kick.wav` gives
// root 3 and names (3,7), (11,5) and (17,8). Backslashes are not seen as separators here, so
// callers pass the slash form.
Parts PartsOf(const std::string& path) {
    Parts parts;
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
        // A share: the server and the share's name are the root.
        const std::size_t server = path.find('/', 2);
        // For `//server` alone there is no further slash, and npos + 1 would wrap to 0 and find
        // the leading slash. The npos is passed on instead, and the whole path becomes the root.
        const std::size_t share = server == std::string::npos ? server : path.find('/', server + 1);
        parts.root = share == std::string::npos ? path.size() : share;
    } else if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        // `C:/kick.wav` has root `C:/` (3), while `C:kick.wav`, relative to the drive's current
        // folder, has root `C:` (2) and no folder a rule could start from.
        parts.rootIsFolder = path.size() > 2 && path[2] == '/';
        parts.root = parts.rootIsFolder ? 3 : 2;
    } else if (!path.empty() && path[0] == '/') {
        parts.root = 1;
    } else {
        parts.rootIsFolder = false;
    }
    // Empty runs between separators give no name, so `a//b` has two components. This also passes
    // over the slash that follows a share, which the root's length leaves out.
    for (std::size_t at = parts.root; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) {
            parts.names.emplace_back(at, end - at);
        }
        at = end + 1;
    }
    return parts;
}

// The path up to where its last `kept` components begin, without the separators before them
// (a root keeps its own).
std::string Head(const std::string& path, const Parts& parts, std::size_t kept) {
    // `kept` must not exceed the number of names, or the subtraction wraps. With 0 kept the cut
    // starts at the path's end, and with all kept it is the root itself.
    std::size_t cut = kept == 0                    ? path.size()
                      : kept == parts.names.size() ? parts.root
                                                   : parts.names[parts.names.size() - kept].first;
    // Both separators are tested because a stored path is cut in its own spelling. Stopping at the
    // root keeps `C:\` from shrinking to `C:`, which would mean something else.
    while (cut > parts.root && (path[cut - 1] == '/' || path[cut - 1] == '\\')) {
        --cut;
    }
    return path.substr(0, cut);
}

bool SameFile(const std::string& a, const std::string& b) {
    return SameFileAs(a, {b}) == 0;
}

// A rules file's text in the system's own, and back (the same bytes but on Windows).
std::string SystemText(std::string_view utf8) {
    // Going through char8_t makes fs::path read the bytes as UTF-8, whatever the system's narrow
    // encoding is.
    return sts::TextOf(fs::path(std::u8string(utf8.begin(), utf8.end())));
}

std::string Utf8Text(const std::string& text) {
    const std::u8string utf8 = sts::PathOf(text).u8string();
    return {utf8.begin(), utf8.end()};
}

// ParseRules skips a line by this test and FormatRules refuses a FROM by the same test. Both must
// keep using it, or a rule could be written that is then skipped when read.
bool BlankOrComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Returns an empty string when the line gave a rule, which is then in `rule`. NUL bytes and bad
// UTF-8 are turned away first, so SystemText converts only checked text.
std::string LineProblem(std::string_view line, PathRule& rule) {
    if (line.find('\0') != std::string_view::npos) {
        return "it holds a NUL byte";
    }
    if (!IsUtf8(line)) {
        return "it is not UTF-8 text";
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        return "it has no tab between FROM and TO";
    }
    // A second tab is refused rather than taken as part of TO, since FormatRules never writes a
    // path that holds one.
    if (line.find('\t', tab + 1) != std::string_view::npos) {
        return "it has more than one tab: a rule is FROM, one tab, then TO";
    }
    rule.from = SystemText(line.substr(0, tab));
    rule.to = SystemText(line.substr(tab + 1));
    // Empty fields are caught here: a line that starts with its tab gives an empty FROM.
    return RuleProblem(rule);
}

// Why the file at path is not to be replaced by a rules file: only a text file is.
std::string NotText(const std::vector<unsigned char>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // NUL is itself valid UTF-8, so the encoding test cannot be relied on to catch it and it is
    // searched for separately. An empty result lets the save go on.
    return text.find('\0') != std::string_view::npos || !IsUtf8(text)
               ? "it is not a text file, which a rules file never replaces"
               : std::string();
}

}  // namespace

// The one gate for reading, writing, counting and applying rules. FROM need not be absolute,
// because it is matched against the text of stored paths, which may be relative.
std::string RuleProblem(const PathRule& rule) {
    if (rule.from.empty()) {
        return "FROM is empty";
    }
    if (rule.to.empty()) {
        return "TO is empty";
    }
    if (rule.from.find('\0') != std::string::npos || rule.to.find('\0') != std::string::npos) {
        return "it holds a NUL byte";
    }
    if (!IsAbsoluteStoredPath(rule.to)) {
        return "TO is not an absolute path: it begins with neither / nor a drive letter";
    }
    return {};
}

std::optional<PathRule> DeriveRule(std::string_view missingStoredPath,
                                   std::string_view locatedFile) {
    const std::string stored = SlashPath(missingStoredPath);
    const std::string located = SlashPath(locatedFile);
    if (stored.empty() || !IsAbsoluteStoredPath(located) || stored.back() == '/' ||
        located.back() == '/') {
        return std::nullopt;
    }
    const Parts storedParts = PartsOf(stored);
    const Parts locatedParts = PartsOf(located);
    const std::size_t storedCount = storedParts.names.size();
    const std::size_t locatedCount = locatedParts.names.size();
    if (storedCount == 0 || locatedCount == 0) {
        return std::nullopt;
    }
    std::size_t kept = 0;
    // Walks back from the file names. For stored `C:\drums\kick.wav` and located
    // `/m/Drums/Kick.wav`, the first step asks whether `/m/Drums/kick.wav` is the located file and
    // the second asks it of `/m/drums/kick.wav`. Each test joins the located head to the whole
    // stored tail, so the names already kept are tested in their stored spelling too.
    while (kept < storedCount && kept < locatedCount) {
        const auto [storedAt, storedLength] = storedParts.names[storedCount - 1 - kept];
        const auto [locatedAt, locatedLength] = locatedParts.names[locatedCount - 1 - kept];
        const std::string_view storedName = std::string_view(stored).substr(storedAt, storedLength);
        const std::string_view locatedName =
            std::string_view(located).substr(locatedAt, locatedLength);
        // A name in another case is the same only where the stored spelling names the file.
        if (storedName != locatedName &&
            !(AsciiEqualIgnoringCase(storedName, locatedName) &&
              SameFile(located.substr(0, locatedAt) + stored.substr(storedAt), located))) {
            break;
        }
        ++kept;
    }
    // `from` names a folder below the root where the path has one, and is never empty.
    if (kept == storedCount && (storedCount > 1 || !storedParts.rootIsFolder)) {
        // `D:\Kit\kick.wav` found at `/home/u/Kit/kick.wav` shares both names, so one is given
        // back and the rule is `D:\Kit` to `/home/u/Kit`. `D:\kick.wav` has no folder to give back
        // and keeps `D:\`. A bare `kick.wav` drops to 0 kept, so FROM is the whole name and TO the
        // whole located path.
        --kept;
    }
    // The offsets were measured in the slash form but cut the original spelling here. That holds
    // only while SlashPath keeps the length and position of every character.
    PathRule rule{Head(std::string(missingStoredPath), storedParts, kept),
                  Head(located, locatedParts, kept)};
    // The finished rule is run on the path it came from, so one that does not match it is never
    // returned. The comparison uses the slash form, so a path that differs only in its separators
    // counts as unchanged.
    const std::optional<std::string> relinked = RelinkPath(missingStoredPath, rule.from, rule.to);
    if (!relinked || *relinked == stored) {
        return std::nullopt;
    }
    return rule;
}

// The rule is checked once up front, then every path it matches costs a look at the file system.
std::size_t CountFoundBy(const PathRule& rule, const std::vector<std::string>& missingPaths) {
    if (!RuleProblem(rule).empty()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(missingPaths.begin(), missingPaths.end(), [&](const std::string& stored) {
            const std::optional<std::string> relinked = RelinkPath(stored, rule.from, rule.to);
            return relinked && NamesRegularFile(*relinked);
        }));
}

// With two matching rules of which only the second finds the file, `rule` is 1 and `tried` holds
// the first one's path. Callers must test `path` before using `rule`, which is also 0 when nothing
// was found.
RuleFind ApplyRules(const RuleTable& rules, std::string_view stored) {
    RuleFind find;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (!RuleProblem(rules[i]).empty()) {
            continue;
        }
        std::optional<std::string> relinked = RelinkPath(stored, rules[i].from, rules[i].to);
        if (!relinked) {
            continue;
        }
        if (NamesRegularFile(*relinked)) {
            find.path = std::move(relinked);
            find.rule = i;
            return find;
        }
        find.tried.push_back(std::move(*relinked));
    }
    return find;
}

ParsedRules ParseRules(std::string_view text) {
    ParsedRules parsed;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // Blank lines and comments are counted too, so the number in an error is the line's place in
    // the file.
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Passing over the line feed must be clamped: a last line without one ends at the text's
        // size, and removing more than that is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        // This comes before the blank test, so an empty line ending in CR LF is still blank, and
        // before the split, so TO does not end in a carriage return.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (BlankOrComment(line)) {
            continue;
        }
        PathRule rule;
        if (std::string problem = LineProblem(line, rule); !problem.empty()) {
            parsed.errors.push_back({number, std::move(problem)});
        } else {
            parsed.rules.push_back(std::move(rule));
        }
    }
    return parsed;
}

// All or nothing: the first rule that cannot be written ends the work and no partial text is
// returned. The heading lines start with `#`, so ParseRules skips them.
std::optional<std::string> FormatRules(const RuleTable& rules, std::string* problem) {
    std::string text =
        "# stskit path rules: FROM, a tab, TO, a rule a line; the first rule that finds a wave\n"
        "# moves it. See stskit(1).\n";
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string from = Utf8Text(rules[i].from);
        const std::string to = Utf8Text(rules[i].to);
        const std::string why = [&]() -> std::string {
            if (std::string refused = RuleProblem(rules[i]); !refused.empty()) {
                return refused;
            }
            // A tab would split the fields wrongly, a line feed would split the rule, and
            // ParseRules would drop a carriage return at the end of TO.
            if ((from + to).find_first_of("\t\n\r") != std::string::npos) {
                return "a path holds a tab, a line feed or a carriage return";
            }
            // A FROM such as `#kit`, or one of spaces alone, would make ParseRules skip the line
            // without an error, and the rule would be lost.
            if (BlankOrComment(from)) {
                return "FROM would read as a comment";
            }
            if (!IsUtf8(from) || !IsUtf8(to)) {
                return "a path is not UTF-8 text";
            }
            return {};
        }();
        if (!why.empty()) {
            if (problem != nullptr) {
                *problem =
                    "rule " + std::to_string(i + 1) + " cannot be written in a rules file: " + why;
            }
            return std::nullopt;
        }
        text.append(from).append("\t").append(to).append("\n");
    }
    return text;
}

RulesLoad LoadRules(const std::string& path) {
    RulesLoad load;
    load.path = path;
    // One byte more than the limit is asked for, so a file of exactly 1048576 bytes is accepted
    // and a larger one shows itself by the extra byte, without being read whole.
    const store::FileStart start = store::ReadFileHead(
        path, kLargestRulesFile + 1, [](const std::vector<unsigned char>& sofar) {
            return sofar.empty() ? kLargestRulesFile + 1 : std::size_t{0};
        });
    const std::string cannotRead = "Could not read the rules file " + path;
    if (start.end == store::FileStart::TooShort) {
        return load;  // empty: no rules
    }
    if (start.end != store::FileStart::Read) {
        return Ended(std::move(load), RulesLoad::ReadFailed, cannotRead, start.reason);
    }
    if (start.bytes.size() > kLargestRulesFile) {
        return Ended(std::move(load), RulesLoad::ReadFailed, cannotRead,
                     "it is larger than " + std::to_string(kLargestRulesFile) +
                         " bytes, far more than any table of rules");
    }
    ParsedRules parsed = ParseRules(
        std::string_view(reinterpret_cast<const char*>(start.bytes.data()), start.bytes.size()));
    // The good rules are stored before the errors are looked at, so a BadLines result still
    // carries them.
    load.rules = std::move(parsed.rules);
    load.errors = std::move(parsed.errors);
    if (load.errors.empty()) {
        return load;
    }
    std::string text;
    for (const RuleLineError& error : load.errors) {
        // The line feed goes before each entry but the first, so the text has none at its end.
        text += (text.empty() ? "" : "\n") + path + ":" + std::to_string(error.line) + ": " +
                error.text;
    }
    return Ended(std::move(load), RulesLoad::BadLines, std::move(text));
}

RulesSave SaveRules(const std::string& path, const RuleTable& rules) {
    std::string problem;
    // The text is made in full before the file is touched, so a refused rule leaves the file there
    // as it was.
    const std::optional<std::string> text = FormatRules(rules, &problem);
    if (!text) {
        RulesSave save;
        save.path = path;
        return Ended(std::move(save), RulesSave::RuleRefused,
                     "Could not save the rules file " + path + ": " + problem);
    }
    return SaveText(path, *text, "rules");
}

RulesSave SaveText(const std::string& path, const std::string& text, const std::string& what) {
    RulesSave save;
    save.path = path;
    // NotText is handed to SaveFile as the test of what is already at the path, so reports and
    // plans get the same protection as rules files.
    const FileStatus saved = SaveFile(path, {text.begin(), text.end()}, NotText);
    // Tested before `ok` so that a busy file gets its own result and message rather than the
    // general failure.
    if (saved.inUse) {
        return Ended(std::move(save), RulesSave::InUse,
                     "The " + what + " file " + path +
                         " is in use by another program. It was left as it was");
    }
    if (!saved.ok) {
        // The message depends on `intact`, because after a failed write the user must know whether
        // the earlier file is still whole.
        return Ended(
            std::move(save), RulesSave::SaveFailed,
            "Could not save the " + what + " file " + path +
                (saved.intact ? ". It was left as it was" : ". It could not be put back as it was"),
            saved.reason);
    }
    return save;
}

}  // namespace jobs
