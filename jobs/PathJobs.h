// The path jobs behind `stskit paths|check|relink|collect`: listing the wave paths a set names,
// relinking them (by prefix, by search or by rules; each set all or nothing) and collecting a set
// and its waves into one folder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/BatchRun.h"
#include "jobs/Outcome.h"
#include "jobs/PathRules.h"
#include "jobs/RunOptions.h"
#include "jobs/SamplePaths.h"
#include "store/Reads.h"

namespace jobs {

// One zone that holds a path: its keygroup (1 to KeygroupCount), zone (1 to 4) and the path as
// stored, read as text (sts::TextOfStoredPath: on Windows decoded from the ANSI code page).
struct ZonePath {
    int keygroup = 0;
    int zone = 0;
    std::string name;
    bool exists = false;  // NamesExistingFile(ResolveStoredPath(name, the set's path))
};

struct ListResults {
    enum Result {
        Listed,
        ReadFailed,  // the set could not be read (missing, no regular file, ...)
    };
};

struct ListOutcome : ListResults, Outcome<ListResults::Result> {
    std::vector<ZonePath> zones;  // in keygroup, then zone order
};

// Every zone of keygroups 1 to KeygroupCount whose name is not empty, read without a lock; a
// relative path is looked for from the set's folder (unless lookForFiles is false, when
// `exists` is left false). Writes nothing.
ListOutcome ListPaths(const std::string& setPath, bool lookForFiles = true);

// ListPaths(setPath, false), the set read into `bytes`, whose memory the next call takes again:
// for a job that reads many sets in turn.
ListOutcome ReadSetPaths(const std::string& setPath, std::vector<unsigned char>& bytes);

// One path a relink changes.
struct PathChange {
    int keygroup = 0;
    int zone = 0;
    std::string from;  // as stored
    std::string to;    // as it is written
};

// A missing path a relink by search or by rules leaves as it is: by search, no file of its name,
// or several and none better than the others; by rules, no rule finds its file.
struct UnresolvedPath {
    int keygroup = 0;
    int zone = 0;
    std::string name;
    std::vector<std::string> candidates;  // by search: none, or two and more, best first
    std::vector<std::string> tried;       // by rules: where the rules that match it point
};

struct RelinkResults {
    enum Result {
        Relinked,      // every change made (or, in a dry run, checked); none may be needed
        ReadFailed,    // the set could not be opened or read; nothing written
        InUse,         // another job holds the set; nothing written
        PathRefused,   // a new path cannot be stored; nothing written
        CommitFailed,  // the set could not be written; see `intact`
        Changed,       // a planned set no longer holds what the plan was made from; nothing written
    };
};

// What tells whether a set still holds the bytes it held: their length and a 64-bit FNV-1a hash.
struct SetDigest {
    std::uint64_t hash = 0;
    std::uint64_t size = 0;
    bool operator==(const SetDigest&) const = default;
};
SetDigest DigestOf(const std::vector<unsigned char>& bytes);

// `path` is the set; for PathRefused `refused` is the change that was refused.
struct RelinkOutcome : RelinkResults, Outcome<RelinkResults::Result> {
    std::vector<PathChange> changes;         // the changes made, or that a dry run would make
    std::vector<UnresolvedPath> unresolved;  // by search: the missing paths left as they are
    PathChange refused;
    bool intact = true;  // for CommitFailed: the set still holds its former bytes
    // For a set relinked by a plan: the bytes it holds now (in a dry run: would hold).
    std::optional<SetDigest> written;
};

// A relink of many sets: one outcome for each set taken, in order, and how the batch ended.
struct RelinkRun {
    std::vector<RelinkOutcome> sets;
    BatchRun batch;
};

// Relinks every path of each set that lies at or under `from` (RelinkPath) to lie under `to`.
// Each set is all or nothing: every new path is checked against the zone-name rules, in place,
// before the one commit; a refused one leaves the set byte-identical. A failing set does not stop
// the batch. A dry run opens and locks each set as the change would, finds and checks the same
// changes and writes nothing. With fromCodePage (one sts::IsKnownCodePage answers true for),
// each stored path is read as text of that code page before it is matched, and the new path is
// stored as the sets here store paths; one that is no text of that page is left as it is.
RelinkRun RelinkSets(const std::vector<std::string>& sets, std::string_view from,
                     std::string_view to, const RunOptions& options = {},
                     unsigned fromCodePage = 0);

// Relinks every path that names no existing file (a relative one looked for from the set's
// folder) to the absolute path of the file the index holds of its name: the one file, or among
// several the one whose name has the stored path's very case where no other's has
// (RankCandidates, HasUniqueBest). The others are reported in `unresolved`, their candidates best
// first, and left: a wave is never relinked on a guess between files alike. All or nothing and
// dry run as for RelinkSets.
RelinkRun RelinkSetsBySearch(const std::vector<std::string>& sets, const WaveIndex& index,
                             const RunOptions& options = {});

// Relinks every path that names no existing file (a relative one looked for from the set's
// folder) by the rules (ApplyRules): the first rule that matches it and whose new path names a
// regular file here rewrites it. A path no rule finds, none matching it or every one that does
// pointing at nothing, is reported in `unresolved` and left; a path that names a file here is
// never changed. All or nothing and dry run as for RelinkSets.
RelinkRun RelinkSetsByRules(const std::vector<std::string>& sets, const RuleTable& rules,
                            const RunOptions& options = {});

// The changes planned for one set, each with the path its zone held when the set was read.
struct SetPlan {
    std::string set;
    std::vector<PathChange> changes;
    // When given, the set is changed only while it holds exactly these bytes: an undo, which
    // must not put back paths into a set that was changed after the relink it undoes.
    std::optional<SetDigest> expected;
};

// Makes the planned changes, each set all or nothing as RelinkSets makes them. A set is left
// as it is (Changed) when a zone planned no longer holds the path it held (`from`), or when it
// does not hold the bytes `expected`; the text names the zone or the set. A change whose `to`
// equals its `from` is no change. Each outcome that is Relinked tells the bytes the set holds
// after it (`written`). A dry run checks the same and writes nothing.
RelinkRun RelinkSetsByPlan(const std::vector<SetPlan>& plans, const RunOptions& options = {});

// The plan that puts back what `applied` (a run of RelinkSetsByPlan) changed: for each set it
// relinked, every change turned round, to be made only while the set holds what it wrote.
std::vector<SetPlan> UndoPlan(const RelinkRun& applied);

// What of `applied` an undo (a run of UndoPlan(applied)) has yet to put back: the sets it did
// not take (a cancel stopped it) or could not write (in use, unreadable, a failed commit), so
// that a later undo may try them again. The sets it put back, and those changed since, are out.
RelinkRun StillToUndo(const RelinkRun& applied, const RelinkRun& undone);

// The same for one set.
RelinkOutcome RelinkSet(const std::string& setPath, std::string_view from, std::string_view to,
                        const RunOptions& options = {});
RelinkOutcome RelinkSetBySearch(const std::string& setPath, const WaveIndex& index,
                                const RunOptions& options = {});
RelinkOutcome RelinkSetByRules(const std::string& setPath, const RuleTable& rules,
                               const RunOptions& options = {});

// The waves copied by one collect run: a file named by several zones or sets is copied once.
class CollectedSamples {
public:
    // intoDir: the folder the sets go to (absolute); samples go to intoDir/samples. pathRoot: what
    // the sets' new paths begin with, `P` of `P/samples/NAME` (the folder itself, or a prefix).
    CollectedSamples(std::string intoDir, std::string pathRoot);

    const std::string& IntoDir() const { return m_intoDir; }
    const std::string& SamplesDir() const { return m_samplesDir; }
    const std::string& PathRoot() const { return m_pathRoot; }

    // The sample name already given to a source file in this run ("" when none).
    std::string NameOf(const std::string& sourceKey) const;
    void Remember(const std::string& sourceKey, const std::string& name);
    void Forget(const std::string& sourceKey);

    // The name the copy of the regular file `source` gets: the first of fileName and its
    // FreeSampleName forms that no file in the samples folder has and that no copy of this run
    // was given, ignoring ASCII case (the folder may move to a system that ignores it). A name a
    // file holding source's bytes has already is answered with `there`: that file is the copy
    // (one a run stopped earlier made, say). A name given in this run is held by the bytes of the
    // file it was given to, so that a dry run, which copies nothing, finds what the real run does.
    struct Pick {
        std::string name;
        bool there = false;
    };
    Pick PickName(const std::string& fileName, const std::string& source);

    // True when a file in the samples folder, or a copy given a name in this run, has this name,
    // ignoring ASCII case.
    bool Taken(const std::string& name);
    // Gives a name to the copy of source, or takes it back from it.
    void Give(const std::string& name, const std::string& source);
    void TakeBack(const std::string& name);

private:
    void List();

    std::string m_intoDir;
    std::string m_samplesDir;
    std::string m_pathRoot;
    std::map<std::string, std::string> m_bySource;  // device:inode of the source -> sample name
    // ASCII-lowercased name -> the names in the samples folder at the first look.
    std::map<std::string, std::vector<std::string>> m_listed;
    // ASCII-lowercased name -> the name given in this run and the source it was given to.
    std::map<std::string, std::pair<std::string, std::string>> m_given;
    bool m_listedOnce = false;
    // The digest of each file compared by PickName, read once: a wave's name may be asked about by
    // every later wave of that name, and only files whose digests agree are compared byte for byte.
    std::map<std::string, std::optional<store::FileDigest>> m_digests;
    bool SameBytes(const std::string& a, const std::string& b);
};

// A wave a collect copied, or found already copied in this run.
struct CollectedWave {
    int keygroup = 0;
    int zone = 0;
    std::string name;    // as stored in the original set
    std::string sample;  // the file in the samples folder
    std::string stored;  // the path the copied set names
};

struct CollectResults {
    enum Result {
        Collected,     // the set and every wave it names copied
        WavesMissing,  // the set copied; some waves are missing (see `missing`), their paths kept
        ReadFailed,    // the set could not be read; nothing made
        SetExists,     // the folder already holds another file of the set's name; nothing made
        PathRefused,   // a new path cannot be stored in the set; nothing made
        CopyFailed,    // a wave could not be read or copied; no set made, this set's copies removed
        CreateFailed,  // the copied set could not be written; nothing of it made
        NotAWave,      // a zone names a file that is no wave (see `notAWave`); nothing made
    };
};

struct CollectOutcome : CollectResults, Outcome<CollectResults::Result> {
    std::string copiedSet;             // the set made in the folder
    std::vector<CollectedWave> waves;  // every zone whose wave was collected
    std::vector<ZonePath> missing;     // zones whose path names nothing here, or a folder
    PathChange refused;                // for PathRefused
    ZonePath notAWave;                 // for NotAWave: the first zone that names no wave
    // Collected or WavesMissing: the folder held the copy already, byte for byte, with its waves
    // (a run stopped earlier made it); nothing was written for it.
    bool alreadyCollected = false;
};

// A collect of many sets: one outcome for each set taken, in order, and how the batch ended
// (a flush that failed is the batch's, not a set's).
struct CollectRun {
    std::vector<CollectOutcome> sets;
    BatchRun batch;
};

// Copies each set at setPath to IntoDir()/NAME and each wave it names to the samples folder, and
// makes the copy name the copied waves. A relative wave path is taken from the set's folder
// (ResolveStoredPath). The original is only read. Only wave files are copied: a zone that names
// nothing here (or a folder) is reported missing and keeps its path; one that names anything but
// a regular file beginning with a RIFF/WAVE header (a FIFO, a device, a text, an empty file) makes
// the set NotAWave, and such a file is never read past its first bytes, nor waited on.
//
// No file already in the folder is replaced. A sample name already taken (ignoring ASCII case)
// gets a numeric suffix (FreeSampleName), unless the file that has it holds the wave's bytes: that
// file is then the copy. A wave copied earlier in the run is reused. A set of the same name
// refuses the set, unless it holds exactly the bytes this copy would have and names waves all
// there: it is then already collected, and no failure. So a collect run again after it was
// stopped at any point ends as one run uninterrupted would have. Each wave is copied whole or not
// at all, and the set is made whole once every wave is in place; a set that cannot be made has
// its copies taken back. A failing set does not stop the batch. A dry run copies nothing and makes
// nothing, and answers the names the copies would get.
CollectRun CollectSets(const std::vector<std::string>& sets, CollectedSamples& samples,
                       const RunOptions& options = {});

// The same for one set.
CollectOutcome CollectSet(const std::string& setPath, CollectedSamples& samples,
                          const RunOptions& options = {});

}  // namespace jobs
