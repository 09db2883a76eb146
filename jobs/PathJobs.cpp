// Listing, relinking and collecting the wave paths of sample sets.
#include "jobs/PathJobs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "jobs/Run.h"
#include "store/Reads.h"
#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/Stream.h"
#include "sts/SystemPath.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;

// The zones of keygroups 1 to KeygroupCount that hold a name, `exists` not yet asked.
std::vector<ZonePath> ReadZones(std::FILE* file) {
    std::vector<ZonePath> zones;
    const int count = sts::ReadKeygroupCount(file);
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        for (int zone = 1; zone <= 4; ++zone) {
            if (std::string name = sts::ReadZoneName(file, keygroup, zone); !name.empty()) {
                zones.push_back({keygroup, zone, std::move(name), false});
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
        const sts::NameRefusal refusal = sts::CheckZoneName(change.to);
        if (refusal != sts::NameRefusal::None) {
            refused = change;
            return ZoneText(set, change.keygroup, change.zone) + ": " +
                   sts::RefusalText(refusal, change.to, consequence);
        }
        if (sts::ReplaceZoneName(file, change.keygroup, change.zone, change.to) != 1) {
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
            return Ended(std::move(outcome), RelinkOutcome::PathRefused, run.edit.text);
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
    RelinkRun run;
    for (std::size_t i = 0; i < batch.sets.size(); ++i) {
        found[i].path = sets[i];
        run.sets.push_back(RelinkEnded(std::move(found[i]), batch.sets[i], batch));
    }
    run.batch = std::move(batch);
    return run;
}

std::string SourceKey(const FileStamp& stamp) {
    return std::to_string(stamp.device) + ":" + std::to_string(stamp.inode);
}

// Copies the regular file `source` (whose stamp was `expected`) into the samples folder under the
// first free name from fileName on; the copy appears whole under its name or not at all. The
// name given, or nothing with the reason.
std::optional<std::string> CopyWave(const std::string& source, const FileStamp& expected,
                                    CollectedSamples& samples, const std::string& fileName,
                                    NewFiles& files, std::string& reason) {
    std::string name;
    const FileStatus copied = files.Copy(
        source, expected, samples.SamplesDir(),
        [&](const std::function<bool(const std::string&)>& takenThere) {
            return FreeSampleName(
                fileName, [&](const std::string& n) { return samples.Taken(n) || takenThere(n); });
        },
        name);
    if (!copied.ok) {
        reason = copied.reason;
        return std::nullopt;
    }
    samples.Take(name);
    return name;
}

}  // namespace

ListOutcome ListPaths(const std::string& setPath) {
    ListOutcome outcome;
    outcome.path = setPath;
    std::vector<unsigned char> bytes;
    if (const FileStatus read = ReadRegularFile(setPath, bytes); !read.ok) {
        outcome.result = ListOutcome::ReadFailed;
        outcome.text = "Could not read the .sts file " + setPath;
        outcome.reason = read.reason;
        return outcome;
    }
    sts::MemoryStream stream(std::move(bytes));
    if (stream.get() == nullptr) {
        outcome.result = ListOutcome::ReadFailed;
        outcome.text = "Could not read the .sts file " + setPath;
        outcome.reason = "no working copy could be made";
        return outcome;
    }
    outcome.zones = ReadZones(stream.get());
    for (ZonePath& zone : outcome.zones) {
        zone.exists = NamesExistingFile(ResolveStoredPath(zone.name, setPath));
    }
    return outcome;
}

RelinkRun RelinkSets(const std::vector<std::string>& sets, std::string_view from,
                     std::string_view to, const RunOptions& options) {
    return Relink(sets, options, [&](const std::string&, const ZonePath& zone, RelinkOutcome&) {
        return RelinkPath(zone.name, from, to);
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
                      outcome.unresolved.push_back({zone.keygroup, zone.zone, zone.name, found});
                      return std::nullopt;
                  });
}

RelinkOutcome RelinkSet(const std::string& setPath, std::string_view from, std::string_view to,
                        const RunOptions& options) {
    return std::move(RelinkSets({setPath}, from, to, options).sets.front());
}

RelinkOutcome RelinkSetBySearch(const std::string& setPath, const WaveIndex& index,
                                const RunOptions& options) {
    return std::move(RelinkSetsBySearch({setPath}, index, options).sets.front());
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

namespace {

std::string SetExistsText(const CollectOutcome& outcome) {
    return outcome.copiedSet + " already exists. Nothing was collected for " + outcome.path;
}

std::string Lowered(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}
}  // namespace

bool CollectedSamples::Taken(const std::string& name) {
    if (!m_listed) {
        m_listed = true;
        std::error_code error;
        for (fs::directory_iterator it(sts::PathOf(m_samplesDir), error), end; !error && it != end;
             it.increment(error)) {
            m_taken.insert(Lowered(sts::TextOf(it->path().filename())));
        }
    }
    return m_taken.count(Lowered(name)) != 0;
}

void CollectedSamples::Take(const std::string& name) {
    m_taken.insert(Lowered(name));
}

namespace {

NewSet NoSet(CollectOutcome::Result result, std::string text, std::string reason = {}) {
    NewSet set;
    set.edit = Edit::Refuse(result, std::move(text));
    set.edit.reason = std::move(reason);
    return set;
}

// A zone that names a wave, and the file it names from here.
struct ZoneWave {
    ZonePath zone;
    std::string source;
    FileStamp stamp;
};

// Whether the zone names a wave: nothing when it does (`wave` then says which file), or the
// refusal of the set. A zone naming nothing here, or a folder, goes to `missing`.
std::optional<NewSet> CheckZone(const ZonePath& zone, const std::string& setPath,
                                CollectOutcome& outcome, std::optional<ZoneWave>& wave) {
    const std::string source = ResolveStoredPath(zone.name, setPath);
    const std::string where = ZoneText(setPath, zone.keygroup, zone.zone) + ": ";
    const std::string consequence = ". No set was made for " + setPath;
    const store::FileStart start = NamesExistingFile(source)
                                       ? store::ReadFileStart(source, kWaveHeaderLength)
                                       : store::FileStart{.end = store::FileStart::Missing};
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

// The copy of one set: its waves copied through `files`, and the set's new bytes, or why not.
NewSet CollectOne(const std::string& setPath, CollectedSamples& samples, NewFiles& files,
                  CollectOutcome& outcome) {
    outcome.path = setPath;
    std::vector<unsigned char> bytes;
    const std::string cannotRead =
        "Could not read the .sts file " + setPath + ". Nothing was collected for it";
    if (const FileStatus read = ReadRegularFile(setPath, bytes); !read.ok) {
        return NoSet(CollectOutcome::ReadFailed, cannotRead, read.reason);
    }
    const std::string setName = sts::TextOf(sts::PathOf(setPath).filename());
    outcome.copiedSet = samples.IntoDir() + "/" + setName;
    if (NameTakenIn(samples.IntoDir(), setName)) {
        return NoSet(CollectOutcome::SetExists, SetExistsText(outcome));
    }
    sts::MemoryStream stream(bytes);
    if (stream.get() == nullptr) {
        return NoSet(CollectOutcome::ReadFailed, cannotRead, "no working copy could be made");
    }
    // Every zone is known to name a wave, or nothing here, before anything is copied.
    std::vector<ZoneWave> waves;
    for (const ZonePath& zone : ReadZones(stream.get())) {
        std::optional<ZoneWave> wave;
        if (std::optional<NewSet> refused = CheckZone(zone, setPath, outcome, wave)) {
            return std::move(*refused);
        }
        if (wave) {
            waves.push_back(std::move(*wave));
        }
    }
    if (const FileStatus made = files.MakeFolder(samples.SamplesDir()); !made.ok) {
        return NoSet(CollectOutcome::CopyFailed,
                     "Could not make the folder " + samples.SamplesDir() +
                         ". Nothing was collected for " + setPath,
                     made.reason);
    }
    // The waves first, each copied once: the copy's name is known only once it is in place.
    // What this set copied is forgotten if the set is not made (the runner removes the copies).
    auto copiedHere = std::make_shared<std::vector<std::string>>();  // the copies' source keys
    NewSet set;
    set.undone = [copiedHere, &samples] {
        for (const std::string& key : *copiedHere) {
            samples.Forget(key);
        }
    };
    const auto noSet = [&set](CollectOutcome::Result result, std::string text,
                              std::string reason = {}) {
        set.edit = Edit::Refuse(result, std::move(text));
        set.edit.reason = std::move(reason);
        return std::move(set);
    };
    std::vector<PathChange> changes;
    for (const ZoneWave& wave : waves) {
        const ZonePath& zone = wave.zone;
        const std::string& source = wave.source;
        const std::string key = SourceKey(wave.stamp);
        std::string sample = samples.NameOf(key);
        if (sample.empty()) {
            std::string reason;
            const std::optional<std::string> name =
                CopyWave(source, wave.stamp, samples, sts::TextOf(sts::PathOf(source).filename()),
                         files, reason);
            if (!name) {
                std::string text = "Could not copy " + source;
                text += " into " + samples.SamplesDir() + ". No set was made for " + setPath;
                return noSet(CollectOutcome::CopyFailed, std::move(text), reason);
            }
            sample = *name;
            samples.Remember(key, sample);
            copiedHere->push_back(key);
        }
        const std::string stored = CollectedZonePath(samples.PathRoot(), sample);
        outcome.waves.push_back(
            {zone.keygroup, zone.zone, zone.name, samples.SamplesDir() + "/" + sample, stored});
        changes.push_back({zone.keygroup, zone.zone, zone.name, stored});
    }
    if (std::optional<std::string> refusal = StoreChanges(
            stream.get(), setPath, changes, outcome.refused, "No copy was made of the set")) {
        return noSet(CollectOutcome::PathRefused, std::move(*refusal));
    }
    if (!stream.Take(set.bytes)) {
        return noSet(CollectOutcome::CreateFailed, "Could not make the copy of " + setPath,
                     "the working copy failed");
    }
    // The copy never replaces a file that took its name while the waves were being copied, and
    // keeps the set's permissions as far as the umask allows (a private set stays private).
    std::error_code modeError;
    const fs::perms perms = fs::status(sts::PathOf(setPath), modeError).permissions();
    set.mode = modeError || perms == fs::perms::unknown
                   ? 0666
                   : static_cast<unsigned>(perms & fs::perms::all);
    set.placing = NewSet::OnlyNew;
    set.path = outcome.copiedSet;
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
    std::size_t next = 0;
    BatchRun batch = MakeSets(
        sets,
        [&](const std::string& setPath, NewFiles& files) {
            return CollectOne(setPath, samples, files, found[next++]);
        },
        options, StopRule::GoOn);
    CollectRun run;
    for (std::size_t i = 0; i < batch.sets.size(); ++i) {
        run.sets.push_back(CollectEnded(std::move(found[i]), batch.sets[i]));
    }
    run.batch = std::move(batch);
    return run;
}

CollectOutcome CollectSet(const std::string& setPath, CollectedSamples& samples,
                          const RunOptions& options) {
    return std::move(CollectSets({setPath}, samples, options).sets.front());
}

}  // namespace jobs
