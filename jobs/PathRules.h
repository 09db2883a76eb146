// Path rules: the folder a set's waves were in and the folder they are in now. A rule is derived
// from one missing wave the user found, tells how many other missing waves it finds, is applied
// to sets as a table (the first rule that finds a wave rewrites its path) and is kept in a rules
// file: UTF-8 text, one `FROM<TAB>TO` a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/Outcome.h"

namespace jobs {

// Stored paths at or under `from` (as RelinkPath matches them: on a separator, `\` as `/`, the
// case of a drive letter's path ignored) move under `to`.
struct PathRule {
    std::string from;  // as a set stores it
    std::string to;    // where the waves are now: an absolute path
    bool operator==(const PathRule&) const = default;
};

// Rules in the order they are tried.
using RuleTable = std::vector<PathRule>;

// Why a rule cannot be applied, empty when it can: an empty `from` or `to`, a `to` that is not
// absolute (IsAbsoluteStoredPath: a rule's new path is looked for here, whatever set it is in),
// a NUL byte in either.
std::string RuleProblem(const PathRule& rule);

// The rule that points missingStoredPath at locatedFile, the file the user found for it (an
// absolute path). The longest trailing run of path components the two share is kept, and what
// differs before it becomes `from` (in the stored path's own spelling) and `to` (with `/` only):
// `C:\Samples\Drums\kick.wav` found at `/home/u/Music/Samples/Drums/kick.wav` gives `C:\Samples`
// to `/home/u/Music/Samples`. Both `\` and `/` separate, a drive (`C:\`), a share
// (`\\server\share`) and `/` are roots and never a component, and `from` keeps one shared folder
// rather than be a bare root (it would move the whole drive), or an empty relative path. A
// component that differs in ASCII case only is shared only when the file system says that the
// path with the stored spelling names locatedFile itself (a file system that ignores case, or a
// link); otherwise it is where the paths differ, so a rule never points at another file of a
// name that differs in case. Nothing for an empty path, a located path that is not absolute, a
// path ending in a separator, and when the rule would change nothing.
std::optional<PathRule> DeriveRule(std::string_view missingStoredPath,
                                   std::string_view locatedFile);

// How many of missingPaths (stored paths, each counted as often as it is given) the rule finds:
// it rewrites the path (RelinkPath) to one that names a regular file here. 0 for a rule that
// RuleProblem refuses.
std::size_t CountFoundBy(const PathRule& rule, const std::vector<std::string>& missingPaths);

// What a table of rules does with one stored path.
struct RuleFind {
    std::optional<std::string> path;  // the new path (`/` only), when a rule finds the file
    std::size_t rule = 0;             // the index of the rule that found it
    std::vector<std::string> tried;   // where the rules that match but found nothing pointed
};

// Tries the rules in order: the first whose `from` matches stored and whose new path names a
// regular file here rewrites it. A rule that would point at nothing (no file, a folder, a FIFO)
// is not applied to the path, and the next is tried; a path no rule finds stays as it was, and
// `tried` tells where the matching rules pointed (empty when none matches). Rules that
// RuleProblem refuses are passed over.
RuleFind ApplyRules(const RuleTable& rules, std::string_view stored);

// --- The rules file ------------------------------------------------------------------------------
//
// UTF-8 text (a byte-order mark at its start is passed over), one rule a line: FROM, one tab, TO,
// taken exactly as written (spaces are part of a path). A line that is empty or holds only
// spaces and tabs is blank, and one whose first character other than those is `#` is a comment;
// both are passed over. A carriage return ending a line is dropped. The paths are the suite's
// text (UTF-8 on Windows too), matched against each stored path as the path jobs read it.

// A line that holds no rule, and why.
struct RuleLineError {
    std::size_t line = 0;  // counted from 1
    std::string text;      // "it has no tab between FROM and TO"
};

struct ParsedRules {
    RuleTable rules;                    // the good lines' rules, in order
    std::vector<RuleLineError> errors;  // the bad lines, in order
};

// Reads the text of a rules file. A bad line (no tab, more than one, an empty FROM or TO, a TO
// that is not absolute, a NUL byte, bytes that are not UTF-8) is an error; the good lines still
// give their rules.
ParsedRules ParseRules(std::string_view text);

// The text of a rules file holding the rules, which ParseRules reads back as they are: a comment
// that says what the file is, then a line for each rule. Nothing, and `problem` says why, when a
// rule cannot be written as a line: RuleProblem refuses it, a path holds a tab, a line feed or a
// carriage return, FROM would read as a comment, or a path is not UTF-8 text.
std::optional<std::string> FormatRules(const RuleTable& rules, std::string* problem = nullptr);

// The most a rules file may hold: far more than any table of folders.
inline constexpr std::size_t kLargestRulesFile = 1 << 20;

struct RulesLoadResults {
    enum Result {
        Loaded,
        ReadFailed,  // missing, no regular file, unreadable or too large; `reason` says why
        BadLines,    // some lines hold no rule: see `errors`; `rules` holds the good ones
    };
};

struct RulesLoad : RulesLoadResults, Outcome<RulesLoadResults::Result> {
    RuleTable rules;
    std::vector<RuleLineError> errors;
};

// Reads the rules file at path without waiting on it (a FIFO or a device is refused). For
// BadLines the text names every bad line, a line each: `PATH:3: it has no tab between FROM and
// TO`.
RulesLoad LoadRules(const std::string& path);

struct RulesSaveResults {
    enum Result {
        Saved,
        RuleRefused,  // a rule cannot be written (FormatRules); nothing written
        InUse,        // another job holds the file; nothing written
        SaveFailed,   // the file could not be written; see `reason`
    };
};

struct RulesSave : RulesSaveResults, Outcome<RulesSaveResults::Result> {};

// Writes the rules into the file at path through the commit path: whole, in one step, on the
// disk when Saved; a file there keeps its owner, mode and link as a replaced set does. The
// comments of a file read earlier are not kept. A file there that is no text (it holds a NUL
// byte, or bytes that are not UTF-8: a set or a wave given as the name, say) is never replaced.
RulesSave SaveRules(const std::string& path, const RuleTable& rules);

// Writes a text of the user's (a report, an exported plan) into the file at path as SaveRules
// writes a rules file, and with the same refusal of a file there that is no text; `what` names
// the file in the messages ("report", "plan").
RulesSave SaveText(const std::string& path, const std::string& text, const std::string& what);

}  // namespace jobs
