// A library: the sets opened together, every wave path they name once with the zones that use
// it and what is wrong with it, and the plan of path changes that mends what can be mended. What
// Set Doctor shows and does, as jobs: the window only shows it and asks.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/Candidates.h"
#include "jobs/Outcome.h"
#include "jobs/PathJobs.h"
#include "jobs/PathRules.h"
#include "jobs/RunOptions.h"
#include "jobs/SamplePaths.h"

namespace jobs {

// The sets named by a list of sets and folders: a folder stands for every file below it whose
// name ends in `.sts` (in any case of letters), a set for itself.
struct SetSearch {
    std::vector<std::string> sets;        // each once, in the order given; a folder's sorted
    std::vector<FolderProblem> problems;  // what was given but is not there, or not listed
    bool cancelled = false;
};

// Looks for the sets. A named folder is searched even when it is a link; inside it no link to a
// folder is entered, but a link to a set counts (a sampler opens it). Anything named that is no
// folder is taken as a set, to be read (and refused, if it is none) as one.
SetSearch FindSets(const std::vector<std::string>& setsAndFolders,
                   const std::atomic<bool>* cancel = nullptr);

// What is the matter with a wave path, the worst first where several apply.
enum class SampleStatus {
    Missing,      // no file here, and nothing of its name under the folders searched
    ForeignPath,  // no file here; a Windows or Mac path (`C:\`, `\\server\share`, `/Volumes/`)
    Several,      // no file here; several files of its name, none better than the others
    ByName,       // no file here; a file of its name found under another folder
    OtherCase,    // the file is here only under another case of letters
    Outside,      // found, but outside the folder of a set that names it
    Found,        // found, below its set's folder
};
inline constexpr std::size_t kSampleStatuses = 7;

// The status in words, as a list shows it: "missing", "Windows or Mac path", "several
// candidates", "found under another folder", "found with another case", "outside the set's
// folder", "found".
std::string_view StatusText(SampleStatus status);

// True for a status whose wave the sets cannot play as they are (every one but Found and
// Outside).
bool NeedsFixing(SampleStatus status);

// One zone that names a wave.
struct SampleUse {
    std::size_t set = 0;  // the index in Library::sets
    int keygroup = 0;
    int zone = 0;
    std::string stored;  // the path as the set stores it
    std::string onDisk;  // OtherCase: the stored path spelt as the folders on disk spell it
};

// One wave the sets name: the file looked for, and every zone naming it.
struct LibrarySample {
    std::string file;             // ResolveStoredPath of its first use
    std::string name;             // the file name, the path's last component
    std::vector<SampleUse> uses;  // in set, keygroup and zone order
    SampleStatus status = SampleStatus::Missing;
    bool exists = false;   // the file is there, as spelt
    bool foreign = false;  // a Windows or Mac path
    bool outside = false;  // some use lies outside its set's folder
    // ByName: the one file, or the best; Several: every file of its name, best first.
    std::vector<std::string> candidates;
};

// A set of the library, read or not.
struct LibrarySet : ListResults, Outcome<ListResults::Result> {
    std::size_t zones = 0;  // the zones that name a wave
};

struct Library {
    std::vector<LibrarySet> sets;
    std::vector<LibrarySample> samples;  // sorted by file
    std::vector<FolderProblem> problems;
    bool cancelled = false;
};

// How a library is read.
struct LibraryOptions {
    // Called after each set is read: sets read of sets found.
    std::function<void(const Progress&)> progress;
    // Looked at between two sets: once true, no further set is read (`cancelled`), and the sets
    // read are the library, their waves looked at. When every set was read, it is looked at
    // while their waves are, too: once true then, the library comes back empty and `cancelled`.
    const std::atomic<bool>* cancel = nullptr;
};

// Finds the sets (FindSets) and reads each without a lock, as ListPaths reads it, asking about
// each wave's file once however many zones name it; a file that is no sample set is kept with
// its reason. Each sample's status is then as Classify gives it with no folders searched.
// Writes nothing.
Library OpenLibrary(const std::vector<std::string>& setsAndFolders,
                    const LibraryOptions& options = {});

// Sets the status of every sample that is not there against the folders searched (index; none
// when null): a file of its name there makes it ByName, or Several when none of them is the one
// a relink may take without asking (HasUniqueBest).
void Classify(Library& library, const WaveIndex* index);

// The samples of each status, indexed by SampleStatus.
std::array<std::size_t, kSampleStatuses> CountByStatus(const Library& library);

// Every zone of the samples that need fixing: their stored paths, each as often as a zone names
// it (for CountFoundBy).
std::vector<std::string> MissingPaths(const Library& library);

// How far a rule reaches: of the samples that need fixing, other than the one it was derived
// from, how many it finds (ApplyRules finds the file of a zone naming it).
struct RuleReach {
    std::size_t found = 0;
    std::size_t missing = 0;
};
RuleReach ReachOf(const Library& library, const PathRule& rule, std::size_t except);

// --- The plan ------------------------------------------------------------------------------------

// One change the user asked for: a zone of a sample to name `to`.
struct PlannedChange {
    // What found the file: the user (located, or picked among candidates), a rule, its name
    // alone, or its spelling on disk.
    enum class Source { Located, Rule, Name, Case };
    std::size_t sample = 0;  // the index in Library::samples
    std::size_t use = 0;     // the index in that sample's uses
    std::string to;          // the path to store
    std::string why;         // how it was found, for the plan's list
    bool ticked = true;      // whether Apply makes it
    Source source = Source::Located;
};
using Plan = std::vector<PlannedChange>;

// Each plan below holds changes only for samples that need fixing, each zone at most once
// (AddToPlan keeps the earlier change of a zone), and never a path a set cannot store.

// Every use of the sample pointed at file, a file the user found for it.
Plan PlanLocated(const Library& library, std::size_t sample, const std::string& file);
// The samples the rules find (ApplyRules), zone by zone.
Plan PlanByRules(const Library& library, const RuleTable& rules);
// The samples found by name with one best file (ByName), pointed at it.
Plan PlanByName(const Library& library);
// The samples here only under another case, spelt as on disk.
Plan PlanCase(const Library& library);

// Takes out the changes found by name or by spelling that the library no longer bears out,
// once its folders were searched again: a name that now has several candidates (or none), or
// another best; answers how many were taken out. What the user located and what a rule found
// stay.
std::size_t DropStale(Plan& plan, const Library& library);

// Adds the changes of `more` for zones `plan` holds no change for; answers how many were added.
std::size_t AddToPlan(Plan& plan, const Plan& more);

// The ticked changes, set by set in the library's order, each zone's path as read (`from`).
std::vector<SetPlan> PlanBySet(const Library& library, const Plan& plan);

// The sets that name a sample that needs fixing, which a collect for sharing leaves out, and
// the others, each in the library's order, of the sets given (paths of library sets).
struct CollectChoice {
    std::vector<std::string> complete;
    std::vector<std::string> incomplete;
};
CollectChoice SplitForCollect(const Library& library, const std::vector<std::string>& sets);

// --- The report ----------------------------------------------------------------------------------

// What an Apply (or an Undo) did, and what is still wrong in the library read after it, as
// text to show, copy or save: the sets relinked with each change (old -> new), the samples still
// missing with why, the ones left with several candidates, and the sets that failed with the
// system's reason.
std::string ApplyReport(const RelinkRun& run, const Library& after);

}  // namespace jobs
