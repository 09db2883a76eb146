// Listing, relinking and collecting the wave paths of sample sets.
#include "jobs/PathJobs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "jobs/Candidates.h"
#include "jobs/Run.h"
#include "store/Reads.h"
#include "sts/Access.h"
#include "sts/CodePage.h"
#include "sts/Layout.h"
#include "sts/SetCheck.h"
#include "sts/Stream.h"
#include "sts/SystemPath.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;

// The zones of keygroups 1 to KeygroupCount that hold a name, `exists` not yet asked, from a
// set's bytes; each name as the suite's text (decoded from the code page the sets here store).
std::vector<ZonePath> ReadZones(const std::vector<unsigned char>& bytes) {
    std::vector<ZonePath> zones;
    std::vector<sts::NamedZone> named = sts::ReadZoneNames(bytes.data(), bytes.size());
    zones.reserve(named.size());
    for (sts::NamedZone& zone : named) {
        zones.push_back({zone.keygroup, zone.zone, sts::TextOfStoredPath(zone.name), false});
    }
    return zones;
}

// The same from a set's stream: read where a working copy in memory lies, else zone by zone.
std::vector<ZonePath> ReadZones(std::FILE* file) {
    if (const std::vector<unsigned char>* bytes = sts::MemoryBytes(file)) {
        return ReadZones(*bytes);
    }
    std::vector<ZonePath> zones;
    const int count = sts::ReadKeygroupCount(file);
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        for (int zone = 1; zone <= 4; ++zone) {
            if (std::string name = sts::ReadZoneName(file, keygroup, zone); !name.empty()) {
                zones.push_back({keygroup, zone, sts::TextOfStoredPath(name), false});
            }
        }
    }
    return zones;
}

std::string ZoneText(const std::string& set, int keygroup, int zone) {
    return set + ", keygroup " + std::to_string(keygroup) + " zone " + std::to_string(zone);
}

constexpr char kLeftAsItWas[] = "The set was left as it was";

int ByteAt(std::FILE* file, long position) {
    return std::fseek(file, position, SEEK_SET) == 0 ? std::fgetc(file) : EOF;
}

// The first counted keygroup k whose zone entries reach past the start of keygroup k + 1's
// marker, or 0: a stray "CW" has begun the next keygroup inside k's entries, so the same bytes
// belong to two zones and changing one name would change the other.
int OverlappingKeygroup(std::FILE* file) {
    const int count = sts::ReadKeygroupCount(file);
    const long length = sts::FileLength(file);
    for (int keygroup = 1; keygroup < count; ++keygroup) {
        const long next = sts::FindKeygroup(file, keygroup + 1);
        if (next >= length) {
            return 0;  // no later marker: the later keygroups hold no zones
        }
        long position = sts::FindKeygroup(file, keygroup);
        for (int zone = 1; zone <= sts::kZonesPerKeygroup && position <= next; ++zone) {
            const int nameLength = ByteAt(file, position);
            position =
                nameLength == EOF ? length + 1 : position + sts::kZoneEntryHeader + nameLength;
        }
        if (position > next - sts::kMarkerLength) {
            return keygroup;
        }
    }
    return 0;
}

// Stores each change into the stream, in zone order; the first that cannot be stored is
// answered with its text, and then the stream is not to be committed.
std::optional<std::string> StoreChanges(std::FILE* file, const std::string& set,
                                        const std::vector<PathChange>& changes, PathChange& refused,
                                        const std::string& consequence) {
    if (const int keygroup = changes.empty() ? 0 : OverlappingKeygroup(file); keygroup > 0) {
        refused = changes.front();
        return set + ": a stray CW begins keygroup " + std::to_string(keygroup + 1) +
               " inside the zone entries of keygroup " + std::to_string(keygroup) +
               ", so changing a path there would change another. " + consequence;
    }
    for (const PathChange& change : changes) {
        const sts::StoredPath stored = sts::StoredPathOf(change.to);
        if (!stored.missing.empty()) {
            refused = change;
            return ZoneText(set, change.keygroup, change.zone) + ": " +
                   sts::CodePageRefusalText(change.to, stored.missing, consequence);
        }
        const sts::NameRefusal refusal = sts::CheckZoneName(stored.bytes);
        if (refusal != sts::NameRefusal::None) {
            refused = change;
            return ZoneText(set, change.keygroup, change.zone) + ": " +
                   sts::RefusalText(refusal, change.to, consequence);
        }
        if (sts::ReplaceZoneName(file, change.keygroup, change.zone, stored.bytes) != 1) {
            refused = change;
            return ZoneText(set, change.keygroup, change.zone) + ": The path " + change.to +
                   " cannot be stored there: it would form CW with the bytes beside it, or a "
                   "stray CW has put the keygroup's zone list out of place. " +
                   consequence;
        }
    }
    return std::nullopt;
}

// The new path of one zone of the set at setPath, or nothing to leave it.
using Mapper = std::function<std::optional<std::string>(const std::string& setPath, const ZonePath&,
                                                        RelinkOutcome&)>;

std::string CannotRead(const std::string& setPath) {
    return "Could not read the .sts file " + setPath + ". " + kLeftAsItWas;
}

// The outcome of one set, as the batch ended it; `outcome` holds what the transform found.
RelinkOutcome RelinkEnded(RelinkOutcome outcome, const SetRun& run, const BatchRun& batch) {
    const std::string setPath = run.path;
    switch (run.end) {
        case SetRun::InUse:
            return Ended(
                std::move(outcome), RelinkOutcome::InUse,
                "The .sts file " + setPath + " is in use by another program. " + kLeftAsItWas,
                run.reason);
        case SetRun::OpenFailed:
        case SetRun::NoStream:
            outcome.changes.clear();
            return Ended(std::move(outcome), RelinkOutcome::ReadFailed, CannotRead(setPath),
                         run.reason);
        case SetRun::NotASet:
            outcome.changes.clear();
            return Ended(std::move(outcome), RelinkOutcome::ReadFailed, FailureText(run));
        case SetRun::Refused:
            outcome.changes.clear();
            outcome.written.reset();
            return Ended(std::move(outcome), static_cast<RelinkOutcome::Result>(run.edit.code),
                         run.edit.text);
        case SetRun::CommitFailed:
            outcome.intact = run.intact;
            outcome.changes.clear();
            return Ended(std::move(outcome), RelinkOutcome::CommitFailed,
                         "Could not write the .sts file " + setPath +
                             (run.intact ? std::string(". ") + kLeftAsItWas
                                         : ". It could not be put back as it was"),
                         run.reason);
        case SetRun::Done:
            break;
    }
    if (!batch.flushed && !outcome.changes.empty()) {
        outcome.intact = false;
        outcome.changes.clear();
        return Ended(std::move(outcome), RelinkOutcome::CommitFailed,
                     "Could not flush the .sts file " + setPath + " to the disk",
                     batch.flushReason);
    }
    return outcome;
}

// The run of a batch of relinks: each set taken as the batch ended it.
RelinkRun Ended(std::vector<RelinkOutcome> found, const std::vector<std::string>& sets,
                BatchRun batch) {
    // Each outcome is ended where it lies: a batch of many sets is not held twice.
    RelinkRun run;
    found.resize(batch.sets.size());
    for (std::size_t i = 0; i < batch.sets.size(); ++i) {
        found[i].path = sets[i];
        found[i] = RelinkEnded(std::move(found[i]), batch.sets[i], batch);
    }
    run.sets = std::move(found);
    run.batch = std::move(batch);
    return run;
}

RelinkRun Relink(const std::vector<std::string>& sets, const RunOptions& options,
                 const Mapper& mapper) {
    std::vector<RelinkOutcome> found(sets.size());
    BatchRun batch = EditSets(
        sets,
        [&](std::FILE* file, std::size_t index) {
            RelinkOutcome& outcome = found[index];
            for (const ZonePath& zone : ReadZones(file)) {
                if (std::optional<std::string> to = mapper(sets[index], zone, outcome);
                    to && *to != zone.name) {
                    outcome.changes.push_back(
                        {zone.keygroup, zone.zone, zone.name, std::move(*to)});
                }
            }
            if (std::optional<std::string> refusal = StoreChanges(
                    file, sets[index], outcome.changes, outcome.refused, kLeftAsItWas)) {
                outcome.changes.clear();
                return Edit::Refuse(RelinkOutcome::PathRefused, std::move(*refusal));
            }
            return Edit{};
        },
        options, StopRule::GoOn);
    return Ended(std::move(found), sets, std::move(batch));
}

// The digest of the whole stream's bytes, read from its start.
SetDigest DigestOfStream(std::FILE* file) {
    std::vector<unsigned char> bytes;
    if (std::fseek(file, 0, SEEK_SET) == 0) {
        unsigned char block[4096];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
            bytes.insert(bytes.end(), block, block + got);
        }
    }
    return DigestOf(bytes);
}

std::string SourceKey(const FileStamp& stamp) {
    return std::to_string(stamp.device) + ":" + std::to_string(stamp.inode);
}

}  // namespace

ListOutcome ReadSetPaths(const std::string& setPath, std::vector<unsigned char>& bytes) {
    ListOutcome outcome;
    outcome.path = setPath;
    if (const FileStatus read = ReadRegularFile(setPath, bytes); !read.ok) {
        outcome.result = ListOutcome::ReadFailed;
        outcome.text = "Could not read the .sts file " + setPath;
        outcome.reason = read.reason;
        return outcome;
    }
    if (const std::string notASet = sts::NotASetReason(bytes); !notASet.empty()) {
        outcome.result = ListOutcome::ReadFailed;
        outcome.text = "The file " + setPath + " is not a sample set (" + notASet + ")";
        return outcome;
    }
    outcome.zones = ReadZones(bytes);
    return outcome;
}

ListOutcome ListPaths(const std::string& setPath, bool lookForFiles) {
    std::vector<unsigned char> bytes;
    ListOutcome outcome = ReadSetPaths(setPath, bytes);
    if (lookForFiles) {
        for (ZonePath& zone : outcome.zones) {
            zone.exists = NamesExistingFile(ResolveStoredPath(zone.name, setPath));
        }
    }
    return outcome;
}

RelinkRun RelinkSets(const std::vector<std::string>& sets, std::string_view from,
                     std::string_view to, const RunOptions& options, unsigned fromCodePage) {
    return Relink(sets, options,
                  [&](const std::string&, const ZonePath& zone,
                      RelinkOutcome&) -> std::optional<std::string> {
                      if (fromCodePage == 0) {
                          return RelinkPath(zone.name, from, to);
                      }
                      // The bytes the zone stores, read as text of the page the set was made in;
                      // a path that is no text there is left as it is.
                      const sts::StoredPath stored = sts::StoredPathOf(zone.name);
                      const std::optional<std::string> text =
                          sts::DecodeCodePage(stored.bytes, fromCodePage);
                      if (!stored.missing.empty() || !text) {
                          return std::nullopt;
                      }
                      return RelinkPath(*text, from, to);
                  });
}

RelinkRun RelinkSetsBySearch(const std::vector<std::string>& sets, const WaveIndex& index,
                             const RunOptions& options) {
    return Relink(sets, options,
                  [&](const std::string& setPath, const ZonePath& zone,
                      RelinkOutcome& outcome) -> std::optional<std::string> {
                      if (NamesExistingFile(ResolveStoredPath(zone.name, setPath))) {
                          return std::nullopt;
                      }
                      const std::vector<std::string>& found = index.Candidates(zone.name);
                      if (found.size() == 1) {
                          return SlashPath(found.front());  // stored with "/" only
                      }
                      // A set names no wave's size or format: only the name's case and the
                      // files being one can tell the files found apart.
                      std::vector<RankedCandidate> ranked = RankCandidates(zone.name, found);
                      if (HasUniqueBest(ranked)) {
                          return SlashPath(ranked.front().path);
                      }
                      UnresolvedPath& left = outcome.unresolved.emplace_back(
                          UnresolvedPath{zone.keygroup, zone.zone, zone.name, {}});
                      for (RankedCandidate& candidate : ranked) {
                          left.candidates.push_back(std::move(candidate.path));
                      }
                      return std::nullopt;
                  });
}

RelinkRun RelinkSetsByRules(const std::vector<std::string>& sets, const RuleTable& rules,
                            const RunOptions& options) {
    return Relink(sets, options,
                  [&](const std::string& setPath, const ZonePath& zone,
                      RelinkOutcome& outcome) -> std::optional<std::string> {
                      if (NamesExistingFile(ResolveStoredPath(zone.name, setPath))) {
                          return std::nullopt;
                      }
                      RuleFind find = ApplyRules(rules, zone.name);
                      if (!find.path) {
                          outcome.unresolved.push_back(
                              {zone.keygroup, zone.zone, zone.name, {}, std::move(find.tried)});
                      }
                      return find.path;
                  });
}

SetDigest DigestOf(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a's offset basis
    for (const unsigned char byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ULL;  // and its prime
    }
    return {hash, bytes.size()};
}

RelinkRun RelinkSetsByPlan(const std::vector<SetPlan>& plans, const RunOptions& options) {
    std::vector<std::string> sets;
    sets.reserve(plans.size());
    for (const SetPlan& plan : plans) {
        sets.push_back(plan.set);
    }
    std::vector<RelinkOutcome> found(sets.size());
    BatchRun batch = EditSets(
        sets,
        [&](std::FILE* file, std::size_t index) {
            const SetPlan& plan = plans[index];
            RelinkOutcome& outcome = found[index];
            if (plan.expected && DigestOfStream(file) != *plan.expected) {
                return Edit::Refuse(RelinkOutcome::Changed,
                                    "The .sts file " + plan.set +
                                        " was changed after the relink that is to be undone. " +
                                        kLeftAsItWas);
            }
            const std::vector<ZonePath> zones = ReadZones(file);
            for (const PathChange& change : plan.changes) {
                const auto zone = std::find_if(zones.begin(), zones.end(), [&](const ZonePath& z) {
                    return z.keygroup == change.keygroup && z.zone == change.zone;
                });
                if (zone == zones.end() || zone->name != change.from) {
                    outcome.changes.clear();
                    return Edit::Refuse(
                        RelinkOutcome::Changed,
                        ZoneText(plan.set, change.keygroup, change.zone) + ": it names " +
                            (zone == zones.end() ? std::string("no wave") : zone->name) +
                            " now, not " + change.from + " as when the set was read. " +
                            kLeftAsItWas);
                }
                if (change.to != change.from) {
                    outcome.changes.push_back(change);
                }
            }
            if (std::optional<std::string> refusal =
                    StoreChanges(file, plan.set, outcome.changes, outcome.refused, kLeftAsItWas)) {
                outcome.changes.clear();
                return Edit::Refuse(RelinkOutcome::PathRefused, std::move(*refusal));
            }
            outcome.written = DigestOfStream(file);
            return Edit{};
        },
        options, StopRule::GoOn);
    return Ended(std::move(found), sets, std::move(batch));
}

std::vector<SetPlan> UndoPlan(const RelinkRun& applied) {
    std::vector<SetPlan> undo;
    if (applied.batch.dryRun) {
        return undo;  // nothing was written
    }
    for (const RelinkOutcome& outcome : applied.sets) {
        if (!outcome.Done() || outcome.changes.empty() || !outcome.written) {
            continue;
        }
        SetPlan& plan = undo.emplace_back();
        plan.set = outcome.path;
        plan.expected = outcome.written;
        for (const PathChange& change : outcome.changes) {
            plan.changes.push_back({change.keygroup, change.zone, change.to, change.from});
        }
    }
    return undo;
}

RelinkRun StillToUndo(const RelinkRun& applied, const RelinkRun& undone) {
    std::map<std::string, const RelinkOutcome*> byPath;
    for (const RelinkOutcome& outcome : undone.sets) {
        byPath[outcome.path] = &outcome;
    }
    RelinkRun left;
    left.batch = applied.batch;
    left.batch.sets.clear();
    for (const RelinkOutcome& outcome : applied.sets) {
        const auto tried = byPath.find(outcome.path);
        if (tried != byPath.end() &&
            (tried->second->Done() || tried->second->result == RelinkOutcome::Changed)) {
            continue;
        }
        left.sets.push_back(outcome);
    }
    return left;
}

RelinkOutcome RelinkSet(const std::string& setPath, std::string_view from, std::string_view to,
                        const RunOptions& options) {
    return std::move(RelinkSets({setPath}, from, to, options).sets.front());
}

RelinkOutcome RelinkSetBySearch(const std::string& setPath, const WaveIndex& index,
                                const RunOptions& options) {
    return std::move(RelinkSetsBySearch({setPath}, index, options).sets.front());
}

RelinkOutcome RelinkSetByRules(const std::string& setPath, const RuleTable& rules,
                               const RunOptions& options) {
    return std::move(RelinkSetsByRules({setPath}, rules, options).sets.front());
}

CollectedSamples::CollectedSamples(std::string intoDir, std::string pathRoot)
    : m_intoDir(std::move(intoDir)),
      m_samplesDir(m_intoDir + "/samples"),
      m_pathRoot(std::move(pathRoot)) {}

std::string CollectedSamples::NameOf(const std::string& sourceKey) const {
    const auto found = m_bySource.find(sourceKey);
    return found == m_bySource.end() ? std::string() : found->second;
}

void CollectedSamples::Remember(const std::string& sourceKey, const std::string& name) {
    m_bySource[sourceKey] = name;
}

void CollectedSamples::Forget(const std::string& sourceKey) {
    m_bySource.erase(sourceKey);
}

void CollectedSamples::List() {
    if (m_listedOnce) {
        return;
    }
    m_listedOnce = true;
    std::error_code error;
    for (fs::directory_iterator it(sts::PathOf(m_samplesDir), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = sts::TextOf(it->path().filename());
        m_listed[AsciiLower(name)].push_back(name);
    }
}

CollectedSamples::Pick CollectedSamples::PickName(const std::string& fileName,
                                                  const std::string& source) {
    List();
    std::string holding;  // the name of a file that holds source's bytes
    std::string name = FreeSampleName(fileName, [&](const std::string& candidate) {
        const std::string lower = AsciiLower(candidate);
        if (const auto given = m_given.find(lower); given != m_given.end()) {
            if (SameBytes(given->second.second, source)) {
                holding = given->second.first;
                return false;
            }
            return true;
        }
        const auto listed = m_listed.find(lower);
        if (listed == m_listed.end()) {
            return false;
        }
        // The name exactly as asked first; on a system that tells case apart, others may hold it.
        std::vector<std::string> names = listed->second;
        std::stable_partition(names.begin(), names.end(),
                              [&](const std::string& n) { return n == candidate; });
        for (const std::string& n : names) {
            // Only a file of the folder's own is a copy; a link there leads out of it.
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(sts::PathOf(m_samplesDir + "/" + n), error)) &&
                SameBytes(m_samplesDir + "/" + n, source)) {
                holding = n;
                return false;
            }
        }
        return true;
    });
    if (!holding.empty()) {
        return {holding, true};
    }
    return {std::move(name), false};
}

bool CollectedSamples::SameBytes(const std::string& a, const std::string& b) {
    const auto digest = [this](const std::string& path) -> const std::optional<store::FileDigest>& {
        auto found = m_digests.find(path);
        if (found == m_digests.end()) {
            found = m_digests.emplace(path, store::DigestOf(path)).first;
        }
        return found->second;
    };
    const std::optional<store::FileDigest>& digestA = digest(a);
    const std::optional<store::FileDigest>& digestB = digest(b);
    if (digestA && digestB && *digestA != *digestB) {
        return false;
    }
    return store::SameBytes(a, b);
}

bool CollectedSamples::Taken(const std::string& name) {
    List();
    const std::string lower = AsciiLower(name);
    return m_listed.count(lower) != 0 || m_given.count(lower) != 0;
}

void CollectedSamples::Give(const std::string& name, const std::string& source) {
    m_given[AsciiLower(name)] = {name, source};
}

void CollectedSamples::TakeBack(const std::string& name) {
    m_given.erase(AsciiLower(name));
}

namespace {

std::string SetExistsText(const CollectOutcome& outcome) {
    return outcome.copiedSet + " already exists. Nothing was collected for " + outcome.path;
}

NewSet NoSet(CollectOutcome::Result result, std::string text, std::string reason = {}) {
    NewSet set;
    set.edit = Edit::Refuse(result, std::move(text));
    set.edit.reason = std::move(reason);
    return set;
}

// What a batch keeps of the sets it made earlier (a dry run makes none, and a real run's take their
// names only when the batch commits): the bytes of each whose file name another set of the batch
// has too, which then meets it.
struct WouldBeMade {
    std::set<std::string> recurring;                          // set file names given twice or more
    std::map<std::string, std::vector<unsigned char>> bytes;  // by the copy's path
};

// A zone that names a wave, and the file it names from here.
struct ZoneWave {
    ZonePath zone;
    std::string source;
    FileStamp stamp;
};

// A wave the copied set names: the file and the name of its copy in the samples folder.
struct WavePlan {
    std::string source;
    FileStamp stamp;
    std::string key;       // SourceKey(stamp)
    std::string fileName;  // the source's file name, which the copy's name is made from
    std::string name;      // the copy's name
    bool copy = false;     // the copy is to be made; otherwise it is there, or is made earlier
};

// Whether the zone names a wave: nothing when it does (`wave` then says which file), or the
// refusal of the set. A zone naming nothing here, or a folder, goes to `missing`.
// `looked` keeps what was found at each path the set's zones named before: a wave named by two
// zones (a mono sample in zones 1 and 2) is looked at once.
std::optional<NewSet> CheckZone(const ZonePath& zone, const std::string& setPath,
                                CollectOutcome& outcome, std::optional<ZoneWave>& wave,
                                std::map<std::string, store::FileStart>& looked) {
    const std::string source = ResolveStoredPath(zone.name, setPath);
    const std::string where = ZoneText(setPath, zone.keygroup, zone.zone) + ": ";
    const std::string consequence = ". No set was made for " + setPath;
    auto found = looked.find(source);
    if (found == looked.end()) {
        found = looked
                    .emplace(source, NamesExistingFile(source)
                                         ? store::ReadFileStart(source, kWaveHeaderLength)
                                         : store::FileStart{.end = store::FileStart::Missing})
                    .first;
    }
    const store::FileStart& start = found->second;
    std::string reason;
    switch (start.end) {
        case store::FileStart::Missing:
            outcome.missing.push_back({zone.keygroup, zone.zone, zone.name, false});
            return std::nullopt;
        case store::FileStart::Failed:
            return NoSet(CollectOutcome::CopyFailed,
                         where + "Could not read " + source + consequence, start.reason);
        case store::FileStart::NotRegular:
            reason = start.reason;
            break;
        case store::FileStart::TooShort:
            reason = start.reason + ", too short for a RIFF/WAVE header";
            break;
        case store::FileStart::Read:
            if (BeginsAsWave(start.bytes)) {
                wave = ZoneWave{zone, source, start.stamp};
                return std::nullopt;
            }
            reason = "it does not begin with a RIFF/WAVE header";
            break;
    }
    outcome.notAWave = zone;
    return NoSet(CollectOutcome::NotAWave, where + source + " is not a wave file" + consequence,
                 reason);
}

// The copied set's bytes: the original's with each zone's path changed, or the refusal.
Edit CopiedBytes(const std::vector<unsigned char>& original, const std::string& setPath,
                 const std::vector<PathChange>& changes, CollectOutcome& outcome,
                 std::vector<unsigned char>& copied) {
    sts::MemoryStream stream(original);
    if (stream.get() == nullptr) {
        Edit edit =
            Edit::Refuse(CollectOutcome::CreateFailed, "Could not make the copy of " + setPath);
        edit.reason = "no working copy could be made";
        return edit;
    }
    if (std::optional<std::string> refusal = StoreChanges(
            stream.get(), setPath, changes, outcome.refused, "No copy was made of the set")) {
        return Edit::Refuse(CollectOutcome::PathRefused, std::move(*refusal));
    }
    if (!stream.Take(copied)) {
        Edit edit =
            Edit::Refuse(CollectOutcome::CreateFailed, "Could not make the copy of " + setPath);
        edit.reason = "the working copy failed";
        return edit;
    }
    return {};
}

// The copy of one set: its waves copied through `files`, and the set's new bytes, or why not.
// `wouldBe` holds the sets the batch made before it.
NewSet CollectOne(const std::string& setPath, CollectedSamples& samples, NewFiles& files,
                  CollectOutcome& outcome, WouldBeMade* wouldBe) {
    outcome.path = setPath;
    std::vector<unsigned char> bytes;
    const std::string cannotRead =
        "Could not read the .sts file " + setPath + ". Nothing was collected for it";
    if (const FileStatus read = ReadRegularFile(setPath, bytes); !read.ok) {
        return NoSet(CollectOutcome::ReadFailed, cannotRead, read.reason);
    }
    // Only a set is copied as one.
    if (const std::string notASet = sts::NotASetReason(bytes); !notASet.empty()) {
        return NoSet(CollectOutcome::ReadFailed,
                     "The file " + setPath + " is not a sample set (" + notASet +
                         "). Nothing was collected for it",
                     {});
    }
    const std::string setName = sts::TextOf(sts::PathOf(setPath).filename());
    outcome.copiedSet = samples.IntoDir() + "/" + setName;
    const std::vector<ZonePath> zones = ReadZones(bytes);
    // Every zone is known to name a wave, or nothing here, before anything is copied.
    std::vector<ZoneWave> waves;
    std::map<std::string, store::FileStart> looked;
    for (const ZonePath& zone : zones) {
        std::optional<ZoneWave> wave;
        if (std::optional<NewSet> refused = CheckZone(zone, setPath, outcome, wave, looked)) {
            return std::move(*refused);
        }
        if (wave) {
            waves.push_back(std::move(*wave));
        }
    }

    // The names the copies get, or the files already holding their bytes. The names given here
    // and the sources remembered are taken back if the set is not made (the runner removes the
    // copies).
    std::vector<WavePlan> plans;
    std::vector<std::size_t> planOf;  // for each wave, its plan
    auto given = std::make_shared<std::vector<std::string>>();
    auto remembered = std::make_shared<std::vector<std::string>>();
    auto dryPath = std::make_shared<std::string>();  // the entry made in wouldBe
    NewSet set;
    set.undone = [given, remembered, &samples, wouldBe, dryPath] {
        for (const std::string& name : *given) {
            samples.TakeBack(name);
        }
        for (const std::string& key : *remembered) {
            samples.Forget(key);
        }
        if (wouldBe != nullptr && !dryPath->empty()) {
            wouldBe->bytes.erase(*dryPath);
        }
    };
    const auto noSet = [&set](Edit edit) {
        set.edit = std::move(edit);
        return std::move(set);
    };
    for (const ZoneWave& wave : waves) {
        const std::string key = SourceKey(wave.stamp);
        const auto same = std::find_if(plans.begin(), plans.end(),
                                       [&](const WavePlan& plan) { return plan.key == key; });
        if (same != plans.end()) {
            planOf.push_back(static_cast<std::size_t>(same - plans.begin()));
            continue;
        }
        WavePlan plan{wave.source, wave.stamp, key,
                      sts::TextOf(sts::PathOf(wave.source).filename()), samples.NameOf(key)};
        if (plan.name.empty()) {
            CollectedSamples::Pick pick = samples.PickName(plan.fileName, plan.source);
            plan.name = std::move(pick.name);
            plan.copy = !pick.there;
            if (plan.copy) {
                samples.Give(plan.name, plan.source);
                given->push_back(plan.name);
            }
        }
        planOf.push_back(plans.size());
        plans.push_back(std::move(plan));
    }
    const auto changes = [&] {
        std::vector<PathChange> list;
        for (std::size_t i = 0; i < waves.size(); ++i) {
            const ZonePath& zone = waves[i].zone;
            list.push_back({zone.keygroup, zone.zone, zone.name,
                            CollectedZonePath(samples.PathRoot(), plans[planOf[i]].name)});
        }
        return list;
    };
    if (Edit made = CopiedBytes(bytes, setPath, changes(), outcome, set.bytes); !made.commit) {
        return noSet(std::move(made));
    }
    const auto fillWaves = [&] {
        for (std::size_t i = 0; i < waves.size(); ++i) {
            const ZonePath& zone = waves[i].zone;
            const std::string& name = plans[planOf[i]].name;
            outcome.waves.push_back({zone.keygroup, zone.zone, zone.name,
                                     samples.SamplesDir() + "/" + name,
                                     CollectedZonePath(samples.PathRoot(), name)});
        }
    };

    // A set of its name in the folder: this copy made by an earlier run, or another file. A dry
    // run meets the sets it would have made earlier in the batch too.
    const std::vector<unsigned char>* madeEarlier = nullptr;
    if (wouldBe != nullptr) {
        const auto found = wouldBe->bytes.find(outcome.copiedSet);
        madeEarlier = found == wouldBe->bytes.end() ? nullptr : &found->second;
    }
    if (madeEarlier != nullptr || NameTakenIn(samples.IntoDir(), setName)) {
        const bool allThere = std::none_of(plans.begin(), plans.end(),
                                           [](const WavePlan& plan) { return plan.copy; });
        std::vector<unsigned char> there;
        const bool same =
            allThere && (madeEarlier != nullptr
                             ? *madeEarlier == set.bytes
                             : ReadRegularFile(outcome.copiedSet, there).ok && there == set.bytes);
        if (!same) {
            outcome.waves.clear();
            outcome.missing.clear();
            return noSet(Edit::Refuse(CollectOutcome::SetExists, SetExistsText(outcome)));
        }
        for (const WavePlan& plan : plans) {
            samples.Remember(plan.key, plan.name);
        }
        fillWaves();
        outcome.alreadyCollected = true;
        NewSet already;
        already.edit.commit = false;
        already.path = outcome.copiedSet;
        return already;
    }

    if (const FileStatus made = files.MakeFolder(samples.SamplesDir()); !made.ok) {
        Edit edit = Edit::Refuse(CollectOutcome::CopyFailed,
                                 "Could not make the folder " + samples.SamplesDir() +
                                     ". Nothing was collected for " + setPath);
        edit.reason = made.reason;
        return noSet(std::move(edit));
    }
    // The copies take the names planned, unless a file took one meanwhile.
    std::map<std::string, std::string> renamed;  // planned -> given
    for (WavePlan& plan : plans) {
        if (!plan.copy) {
            continue;
        }
        std::string name;
        const FileStatus copied = files.Copy(
            plan.source, plan.stamp, samples.SamplesDir(),
            [&](const std::function<bool(const std::string&)>& takenThere) {
                return FreeSampleName(plan.fileName, [&](const std::string& n) {
                    return n == plan.name ? takenThere(n) : samples.Taken(n) || takenThere(n);
                });
            },
            name);
        if (!copied.ok) {
            Edit edit = Edit::Refuse(CollectOutcome::CopyFailed,
                                     "Could not copy " + plan.source + " into " +
                                         samples.SamplesDir() + ". No set was made for " + setPath);
            edit.reason = copied.reason;
            return noSet(std::move(edit));
        }
        if (name != plan.name) {
            samples.TakeBack(plan.name);
            samples.Give(name, plan.source);
            given->push_back(name);
            renamed[plan.name] = name;
            plan.name = name;
        }
    }
    if (!renamed.empty()) {
        // A wave found to hold the bytes of another copy of this set names that copy.
        for (WavePlan& plan : plans) {
            if (const auto found = renamed.find(plan.name); !plan.copy && found != renamed.end()) {
                plan.name = found->second;
            }
        }
        if (Edit made = CopiedBytes(bytes, setPath, changes(), outcome, set.bytes); !made.commit) {
            return noSet(std::move(made));
        }
    }
    for (const WavePlan& plan : plans) {
        if (samples.NameOf(plan.key).empty()) {
            samples.Remember(plan.key, plan.name);
            remembered->push_back(plan.key);
        }
    }
    fillWaves();
    // The copy never replaces a file that took its name while the waves were being copied, and
    // keeps the set's permissions as far as the umask allows (a private set stays private).
    std::error_code modeError;
    const fs::perms perms = fs::status(sts::PathOf(setPath), modeError).permissions();
    set.mode = modeError || perms == fs::perms::unknown
                   ? 0666
                   : static_cast<unsigned>(perms & fs::perms::all);
    set.placing = NewSet::OnlyNew;
    set.path = outcome.copiedSet;
    if (wouldBe != nullptr && wouldBe->recurring.count(setName) != 0) {
        *dryPath = outcome.copiedSet;
        wouldBe->bytes[*dryPath] = set.bytes;
    }
    return set;
}

// The outcome of one set, as the batch ended it; `outcome` holds what the maker found.
CollectOutcome CollectEnded(CollectOutcome outcome, const SetRun& run) {
    const std::string setPath = run.path;
    switch (run.end) {
        case SetRun::Refused:
            return Ended(std::move(outcome), static_cast<CollectOutcome::Result>(run.edit.code),
                         run.edit.text, run.edit.reason);
        case SetRun::NotASet:
            return Ended(std::move(outcome), CollectOutcome::ReadFailed, FailureText(run));
        case SetRun::InUse:
        case SetRun::OpenFailed:
        case SetRun::NoStream:
        case SetRun::CommitFailed: {
            if (run.exists) {
                // Nothing was collected for it, as when the name was seen taken at the start.
                outcome.waves.clear();
                outcome.missing.clear();
                std::string text = SetExistsText(outcome);
                return Ended(std::move(outcome), CollectOutcome::SetExists, std::move(text));
            }
            outcome.path = outcome.copiedSet;
            std::string text =
                "Could not write " + outcome.copiedSet + ". No set was made for " + setPath;
            return Ended(std::move(outcome), CollectOutcome::CreateFailed, std::move(text),
                         run.reason);
        }
        case SetRun::Done:
            break;
    }
    if (!outcome.missing.empty()) {
        std::string text = setPath + ": " + std::to_string(outcome.missing.size()) +
                           " wave paths name no file here; the copy keeps them as they were";
        return Ended(std::move(outcome), CollectOutcome::WavesMissing, std::move(text));
    }
    return outcome;
}

}  // namespace

CollectRun CollectSets(const std::vector<std::string>& sets, CollectedSamples& samples,
                       const RunOptions& options) {
    std::vector<CollectOutcome> found(sets.size());
    WouldBeMade madeEarlier;
    {
        std::set<std::string> seen;
        for (const std::string& set : sets) {
            if (std::string name = sts::TextOf(sts::PathOf(set).filename());
                !seen.insert(name).second) {
                madeEarlier.recurring.insert(std::move(name));
            }
        }
    }
    std::size_t next = 0;
    BatchRun batch = MakeSets(
        sets,
        [&](const std::string& setPath, NewFiles& files) {
            return CollectOne(setPath, samples, files, found[next++], &madeEarlier);
        },
        options, StopRule::GoOn);
    CollectRun run;
    found.resize(batch.sets.size());
    for (std::size_t i = 0; i < batch.sets.size(); ++i) {
        found[i] = CollectEnded(std::move(found[i]), batch.sets[i]);
    }
    run.sets = std::move(found);
    run.batch = std::move(batch);
    return run;
}

CollectOutcome CollectSet(const std::string& setPath, CollectedSamples& samples,
                          const RunOptions& options) {
    return std::move(CollectSets({setPath}, samples, options).sets.front());
}

}  // namespace jobs
