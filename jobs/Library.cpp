// A library of sets: reading it, telling what is wrong with each wave, planning the mends and
// reporting them.
#include "jobs/Library.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "jobs/Portability.h"
#include "store/FileStatus.h"
#include "store/Reads.h"
#include "sts/SystemPath.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStatusTexts[kSampleStatuses] = {
    "missing",
    "Windows or Mac path",
    "several candidates",
    "found under another folder",
    "found with another case",
    "outside the set's folder",
    "found",
};

bool EndsWithSetExtension(const std::string& name) {
    return name.size() > 4 && AsciiLower(std::string_view(name).substr(name.size() - 4)) == ".sts";
}

// Walks the folder for sets, links to folders not entered; answers false when cancelled.
bool FindBelow(const std::string& folder, SetSearch& found, const std::atomic<bool>* cancel,
               bool& links) {
#ifdef _WIN32
    constexpr char kSeparator = '\\';
#else
    constexpr char kSeparator = '/';
#endif
    std::vector<std::string> sets;
    std::vector<std::string> pending{folder};
    std::vector<store::FolderEntry> entries;
    std::size_t met = 0;
    while (!pending.empty()) {
        std::string dir = std::move(pending.back());
        pending.pop_back();
        entries.clear();
        std::string reason;
        // The kinds the listing gives: no look at each entry where the file system tells them.
        if (!store::ListFolderEntries(dir, entries, reason)) {
            found.problems.push_back({FolderProblem::Kind::Unreadable, dir, reason});
            continue;
        }
        if (dir.empty() || (dir.back() != '/' && dir.back() != kSeparator)) {
            dir += kSeparator;
        }
        for (const store::FolderEntry& entry : entries) {
            if (++met % 1024 == 1 && cancel != nullptr && cancel->load()) {
                return false;
            }
            using Kind = store::FolderEntry::Kind;
            if (entry.kind == Kind::Folder) {
                pending.push_back(dir + entry.name);  // a link to a folder is not entered
            } else if ((entry.kind == Kind::Regular || entry.kind == Kind::Link) &&
                       EndsWithSetExtension(entry.name)) {
                sets.push_back(dir + entry.name);  // a link to a set counts: a sampler opens it
                links = links || entry.kind == Kind::Link;
            }
        }
    }
    std::sort(sets.begin(), sets.end());
    found.sets.insert(found.sets.end(), sets.begin(), sets.end());
    return true;
}

bool IsForeignPath(const std::string& stored) {
    const std::string slashed = SlashPath(stored);
    const bool drive = slashed.size() >= 2 && slashed[1] == ':' && AsciiLower(slashed[0]) >= 'a' &&
                       AsciiLower(slashed[0]) <= 'z';
    return drive || slashed.rfind("//", 0) == 0 || slashed.rfind("/Volumes/", 0) == 0;
}

// What the library asks of the system about its waves: whether each is there, as
// NamesExistingFile answers, and whether it lies outside the folder of a set that names it, as
// PathLookup::OutsideSetFolder answers.
//
// For a wave that does not lie below the set's folder as spelt, the lookup works out the real
// paths (links followed) of both, asking the system about every folder on the way down, each
// time: in a library whose waves lie apart from its sets, that is a dozen calls and more for
// every wave. Here the real path of each folder is worked out once, and that of a wave that is no
// link is its folder's real path and its name. Whether a wave is a link is told by the look that
// tells whether it is there, which does not follow a link (only a link is looked at again,
// followed). A wave that is a link, a path that is not absolute here, and a wave or folder that
// cannot be looked at are asked of the lookup.
class WaveLooks {
public:
    explicit WaveLooks(PathLookup& lookup) : m_lookup(lookup) {}

    // Whether the file is there (NamesExistingFile); `plain` tells whether it is there as spelt
    // and is no link.
    static bool Exists(const std::string& file, bool& plain) {
        plain = false;
        const std::string path = SlashPath(file);
        if (path.empty() || path.find('\0') != std::string::npos) {
            return false;  // names no file: the system would read it cut at the NUL
        }
        std::error_code error;
        const fs::file_status own = fs::symlink_status(sts::PathOf(path), error);
        // Only a regular file is a wave a sampler plays: a FIFO or a device named as one is
        // missing, and never opened.
        if (fs::is_symlink(own)) {
            return NamesRegularFile(path);
        }
        const bool there = fs::is_regular_file(own);
        plain = there && path == file;
        return there;
    }

    // The folder of the set at setPath as the lookup takes it: absolute where it can be, and
    // lexically normal.
    static fs::path FolderOfSet(const std::string& setPath) {
        std::error_code error;
        const fs::path absolute = fs::absolute(sts::PathOf(setPath), error);
        return (error ? sts::PathOf(setPath) : absolute).lexically_normal().parent_path();
    }

    // Whether the wave that stored names, in the set at setPath, lies outside setFolder, the
    // set's folder (FolderOfSet). plainFile: the wave's file when Exists found it plain, else
    // null.
    bool Outside(const std::string& stored, const std::string& setPath, const fs::path& setFolder,
                 const std::string* plainFile) {
        const std::string slashed = SlashPath(stored);
        const fs::path wave = (IsAbsoluteStoredPath(slashed) ? sts::PathOf(slashed)
                                                             : setFolder / sts::PathOf(slashed))
                                  .lexically_normal();
        if (!wave.is_absolute() || !setFolder.is_absolute()) {
            return m_lookup.OutsideSetFolder(stored, setPath);
        }
        if (LiesBelow(wave, setFolder)) {
            return false;
        }
        bool plain = plainFile != nullptr && sts::TextOf(wave) == *plainFile;
        if (!plain) {
            std::error_code error;
            const fs::file_status own = fs::symlink_status(wave, error);
            plain = !error && fs::exists(own) && !fs::is_symlink(own);
        }
        const fs::path* realWaveFolder = plain ? RealPath(wave.parent_path()) : nullptr;
        const fs::path* realFolder = plain ? RealPath(setFolder) : nullptr;
        if (realWaveFolder == nullptr || realFolder == nullptr) {
            return m_lookup.OutsideSetFolder(stored, setPath);
        }
        return !LiesBelow(*realWaveFolder / wave.filename(), *realFolder);
    }

private:
    // The folder's real path (weakly_canonical), worked out once; null when it cannot be.
    const fs::path* RealPath(const fs::path& folder) {
        auto [at, added] = m_real.try_emplace(sts::TextOf(folder));
        if (added) {
            std::error_code error;
            fs::path real = fs::weakly_canonical(folder, error);
            if (!error) {
                at->second = std::move(real);
            }
        }
        return at->second ? &*at->second : nullptr;
    }

    PathLookup& m_lookup;
    std::unordered_map<std::string, std::optional<fs::path>> m_real;  // by the folder's text
};

// The status a sample has before any folder is searched.
SampleStatus OwnStatus(const LibrarySample& sample) {
    if (sample.exists) {
        return sample.outside ? SampleStatus::Outside : SampleStatus::Found;
    }
    if (!sample.uses.empty() && !sample.uses.front().onDisk.empty()) {
        return SampleStatus::OtherCase;
    }
    return sample.foreign ? SampleStatus::ForeignPath : SampleStatus::Missing;
}

// Adds the change unless the set cannot store its path or it changes nothing.
void Propose(Plan& plan, const LibrarySample& sample, std::size_t index, std::size_t use,
             std::string to, std::string why,
             PlannedChange::Source source = PlannedChange::Source::Located) {
    if (to == sample.uses[use].stored || sts::CheckZoneName(to) != sts::NameRefusal::None) {
        return;
    }
    plan.push_back({index, use, std::move(to), std::move(why), true, source});
}

std::string Zones(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " zone" : " zones");
}

}  // namespace

std::string_view StatusText(SampleStatus status) {
    return kStatusTexts[static_cast<std::size_t>(status)];
}

bool NeedsFixing(SampleStatus status) {
    return status != SampleStatus::Found && status != SampleStatus::Outside;
}

SetSearch FindSets(const std::vector<std::string>& setsAndFolders,
                   const std::atomic<bool>* cancel) {
    SetSearch found;
    bool links = false;  // whether a set may be a link
    for (const std::string& item : setsAndFolders) {
        if (cancel != nullptr && cancel->load()) {
            found.cancelled = true;
            break;
        }
        std::error_code error;
        const fs::file_status status = fs::status(sts::PathOf(item), error);
        if (fs::is_directory(status)) {
            if (!FindBelow(item, found, cancel, links)) {
                found.cancelled = true;
                break;
            }
        } else if (status.type() == fs::file_type::not_found &&
                   !fs::is_symlink(fs::symlink_status(sts::PathOf(item), error))) {
            found.problems.push_back(
                {FolderProblem::Kind::Missing, item,
                 std::make_error_code(std::errc::no_such_file_or_directory).message()});
        } else {
            found.sets.push_back(item);  // read as a set, and refused with its reason if none
            links = true;                // it may be one: told apart below
        }
    }
    // Each set once: a set in a folder given and given again by itself is read once.
    std::unordered_set<std::string> seen;
    found.sets.erase(
        std::remove_if(found.sets.begin(), found.sets.end(),
                       [&](const std::string& set) { return !seen.insert(set).second; }),
        found.sets.end());
    // And a set reached through a link as well is read once, by the first name met: a relink
    // of both names would change one file twice. Only where a link may be among them is each
    // set asked which file it is.
    if (links) {
        std::set<std::pair<unsigned long long, unsigned long long>> files;
        found.sets.erase(std::remove_if(found.sets.begin(), found.sets.end(),
                                        [&](const std::string& set) {
                                            store::FileStamp stamp;
                                            return store::StampOf(set, stamp) &&
                                                   !files.emplace(stamp.device, stamp.inode).second;
                                        }),
                         found.sets.end());
    }
    return found;
}

Library OpenLibrary(const std::vector<std::string>& setsAndFolders, const LibraryOptions& options) {
    Library library;
    SetSearch search = FindSets(setsAndFolders, options.cancel);
    library.problems = std::move(search.problems);
    library.cancelled = search.cancelled;
    PathLookup lookup;
    // The sample of each file (an unordered map: the files are long and alike for their first
    // few dozen bytes, and a sorted one compares them that far for every zone).
    std::unordered_map<std::string, std::size_t> byFile;
    // What has been asked of the system already, by the sample's index in library.samples.
    // The set folders (numbered in the order met) a wave that is there was found inside: a wave
    // found outside one set's folder makes the sample Outside, so its other zones are not asked
    // about, and in a library whose waves lie apart from its sets each wave is asked about once,
    // not once for every folder of sets that names it.
    std::set<std::pair<std::size_t, std::size_t>> inside;  // (sample, set folder)
    // The spelling on disk of each stored path that names a wave not there. A stored path names
    // the sample's file alike from every set that names it so (a relative one is joined to the
    // set's folder to give that file), so its spelling is asked once.
    std::vector<std::vector<std::pair<std::string, std::optional<std::string>>>> spelt;
    std::vector<char> plain;  // whether the sample's file is there as spelt and is no link
    WaveLooks looks(lookup);
    // The set folders by their text, numbered in the order met, and each as the lookup takes it
    // (the same for every set in it).
    std::unordered_map<std::string, std::size_t> folders;
    std::vector<fs::path> setFolders;
    const std::size_t total = search.sets.size();
    for (std::size_t s = 0; s < total && !library.cancelled; ++s) {
        if (options.cancel != nullptr && options.cancel->load()) {
            library.cancelled = true;
            break;
        }
        const std::string& setPath = search.sets[s];
        ListOutcome listed = ListPaths(setPath, false);
        LibrarySet& set = library.sets.emplace_back();
        set.path = setPath;
        set.result = listed.result;
        set.text = std::move(listed.text);
        set.reason = std::move(listed.reason);
        set.zones = listed.zones.size();
        const auto [numbered, newFolder] =
            folders.try_emplace(sts::TextOf(sts::PathOf(setPath).parent_path()), folders.size());
        const std::size_t folder = numbered->second;
        if (newFolder) {
            setFolders.push_back(WaveLooks::FolderOfSet(setPath));
        }
        // ResolveStoredPath, the set's folder worked out once for all its zones.
        const std::string setFolderText = sts::TextOf(sts::PathOf(setPath).parent_path());
        for (ZonePath& zone : listed.zones) {
            std::string file = SlashPath(zone.name);
            if (!file.empty() && !IsAbsoluteStoredPath(file) && !setFolderText.empty()) {
                std::string joined = setFolderText;
                joined += '/';
                joined += file;
                file = std::move(joined);
            }
            const auto [at, added] = byFile.try_emplace(file, library.samples.size());
            const std::size_t index = at->second;
            if (added) {
                LibrarySample& sample = library.samples.emplace_back();
                const std::size_t slash = file.rfind('/');
                sample.name = slash == std::string::npos ? file : file.substr(slash + 1);
                bool plainFile = false;
                sample.exists = WaveLooks::Exists(file, plainFile);
                plain.push_back(plainFile ? 1 : 0);
                spelt.emplace_back();
                sample.foreign = IsForeignPath(zone.name);
                sample.file = std::move(file);
            }
            LibrarySample& sample = library.samples[index];
            std::string onDisk;
            if (sample.exists) {
                if (!sample.outside && !inside.count({index, folder})) {
                    if (looks.Outside(zone.name, setPath, setFolders[folder],
                                      plain[index] ? &sample.file : nullptr)) {
                        sample.outside = true;
                    } else {
                        inside.insert({index, folder});
                    }
                }
            } else {
                auto& asked = spelt[index];  // few: a sample's zones mostly store it alike
                auto known = std::find_if(asked.begin(), asked.end(),
                                          [&](const auto& one) { return one.first == zone.name; });
                if (known == asked.end()) {
                    known = asked.emplace(asked.end(), zone.name,
                                          lookup.SpeltOnDisk(zone.name, setPath));
                }
                if (known->second) {
                    onDisk = *known->second;
                }
            }
            sample.uses.push_back({library.sets.size() - 1, zone.keygroup, zone.zone,
                                   std::move(zone.name), std::move(onDisk)});
        }
        if (options.progress) {
            options.progress({s + 1, total});
        }
    }
    // Sorted by file, each sample's uses following it.
    std::vector<std::size_t> order(library.samples.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return library.samples[a].file < library.samples[b].file;
    });
    std::vector<LibrarySample> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(library.samples[i]));
    }
    library.samples = std::move(sorted);
    Classify(library, nullptr);
    return library;
}

void Classify(Library& library, const WaveIndex* index) {
    for (LibrarySample& sample : library.samples) {
        sample.status = OwnStatus(sample);
        sample.candidates.clear();
        if (index == nullptr || sample.exists || sample.status == SampleStatus::OtherCase) {
            continue;
        }
        const std::vector<std::string>& found = index->Candidates(sample.name);
        if (found.size() == 1) {
            sample.status = SampleStatus::ByName;
            sample.candidates = found;
        } else if (found.size() > 1) {
            std::vector<RankedCandidate> ranked = RankCandidates(sample.uses.front().stored, found);
            sample.status = HasUniqueBest(ranked) ? SampleStatus::ByName : SampleStatus::Several;
            for (RankedCandidate& candidate : ranked) {
                sample.candidates.push_back(std::move(candidate.path));
            }
        }
    }
}

std::array<std::size_t, kSampleStatuses> CountByStatus(const Library& library) {
    std::array<std::size_t, kSampleStatuses> counts{};
    for (const LibrarySample& sample : library.samples) {
        ++counts[static_cast<std::size_t>(sample.status)];
    }
    return counts;
}

std::vector<std::string> MissingPaths(const Library& library) {
    std::vector<std::string> paths;
    for (const LibrarySample& sample : library.samples) {
        if (NeedsFixing(sample.status)) {
            for (const SampleUse& use : sample.uses) {
                paths.push_back(use.stored);
            }
        }
    }
    return paths;
}

RuleReach ReachOf(const Library& library, const PathRule& rule, std::size_t except) {
    RuleReach reach;
    for (std::size_t s = 0; s < library.samples.size(); ++s) {
        const LibrarySample& sample = library.samples[s];
        if (s == except || !NeedsFixing(sample.status)) {
            continue;
        }
        ++reach.missing;
        const bool found = std::any_of(
            sample.uses.begin(), sample.uses.end(),
            [&](const SampleUse& use) { return ApplyRules({rule}, use.stored).path.has_value(); });
        reach.found += found ? 1 : 0;
    }
    return reach;
}

CollectChoice SplitForCollect(const Library& library, const std::vector<std::string>& sets) {
    std::vector<bool> incomplete(library.sets.size(), false);
    for (const LibrarySample& sample : library.samples) {
        if (NeedsFixing(sample.status)) {
            for (const SampleUse& use : sample.uses) {
                incomplete[use.set] = true;
            }
        }
    }
    const std::set<std::string> chosen(sets.begin(), sets.end());
    CollectChoice choice;
    for (std::size_t s = 0; s < library.sets.size(); ++s) {
        const std::string& path = library.sets[s].path;
        if (chosen.count(path) > 0) {
            (incomplete[s] ? choice.incomplete : choice.complete).push_back(path);
        }
    }
    return choice;
}

Plan PlanLocated(const Library& library, std::size_t sample, const std::string& file) {
    Plan plan;
    if (sample >= library.samples.size() || !NeedsFixing(library.samples[sample].status)) {
        return plan;
    }
    const LibrarySample& one = library.samples[sample];
    for (std::size_t use = 0; use < one.uses.size(); ++use) {
        Propose(plan, one, sample, use, SlashPath(file), "located");
    }
    return plan;
}

Plan PlanByRules(const Library& library, const RuleTable& rules) {
    Plan plan;
    for (std::size_t s = 0; s < library.samples.size(); ++s) {
        const LibrarySample& sample = library.samples[s];
        if (!NeedsFixing(sample.status)) {
            continue;
        }
        for (std::size_t use = 0; use < sample.uses.size(); ++use) {
            RuleFind find = ApplyRules(rules, sample.uses[use].stored);
            if (find.path) {
                const PathRule& rule = rules[find.rule];
                Propose(plan, sample, s, use, std::move(*find.path),
                        "rule " + rule.from + " -> " + rule.to, PlannedChange::Source::Rule);
            }
        }
    }
    return plan;
}

Plan PlanByName(const Library& library) {
    Plan plan;
    for (std::size_t s = 0; s < library.samples.size(); ++s) {
        const LibrarySample& sample = library.samples[s];
        if (sample.status != SampleStatus::ByName || sample.candidates.empty()) {
            continue;
        }
        for (std::size_t use = 0; use < sample.uses.size(); ++use) {
            Propose(plan, sample, s, use, SlashPath(sample.candidates.front()), "same name",
                    PlannedChange::Source::Name);
        }
    }
    return plan;
}

Plan PlanCase(const Library& library) {
    Plan plan;
    for (std::size_t s = 0; s < library.samples.size(); ++s) {
        const LibrarySample& sample = library.samples[s];
        if (sample.status != SampleStatus::OtherCase) {
            continue;
        }
        for (std::size_t use = 0; use < sample.uses.size(); ++use) {
            if (!sample.uses[use].onDisk.empty()) {
                Propose(plan, sample, s, use, sample.uses[use].onDisk, "case on disk",
                        PlannedChange::Source::Case);
            }
        }
    }
    return plan;
}

std::size_t DropStale(Plan& plan, const Library& library) {
    const auto stale = [&](const PlannedChange& change) {
        if (change.sample >= library.samples.size()) {
            return true;
        }
        const LibrarySample& sample = library.samples[change.sample];
        switch (change.source) {
            case PlannedChange::Source::Name:
                return sample.status != SampleStatus::ByName || sample.candidates.empty() ||
                       change.to != SlashPath(sample.candidates.front());
            case PlannedChange::Source::Case:
                return sample.status != SampleStatus::OtherCase;
            case PlannedChange::Source::Located:
            case PlannedChange::Source::Rule:
                break;
        }
        return false;
    };
    const std::size_t before = plan.size();
    plan.erase(std::remove_if(plan.begin(), plan.end(), stale), plan.end());
    return before - plan.size();
}

std::size_t AddToPlan(Plan& plan, const Plan& more) {
    std::set<std::pair<std::size_t, std::size_t>> planned;
    for (const PlannedChange& change : plan) {
        planned.emplace(change.sample, change.use);
    }
    std::size_t added = 0;
    for (const PlannedChange& change : more) {
        if (planned.emplace(change.sample, change.use).second) {
            plan.push_back(change);
            ++added;
        }
    }
    return added;
}

std::vector<SetPlan> PlanBySet(const Library& library, const Plan& plan) {
    std::map<std::size_t, std::vector<PathChange>> bySet;
    for (const PlannedChange& change : plan) {
        if (!change.ticked || change.sample >= library.samples.size()) {
            continue;
        }
        const LibrarySample& sample = library.samples[change.sample];
        if (change.use >= sample.uses.size()) {
            continue;
        }
        const SampleUse& use = sample.uses[change.use];
        bySet[use.set].push_back({use.keygroup, use.zone, use.stored, change.to});
    }
    std::vector<SetPlan> plans;
    for (auto& [set, changes] : bySet) {
        std::sort(changes.begin(), changes.end(), [](const PathChange& a, const PathChange& b) {
            return std::tie(a.keygroup, a.zone) < std::tie(b.keygroup, b.zone);
        });
        plans.push_back({library.sets[set].path, std::move(changes), std::nullopt});
    }
    return plans;
}

std::string ApplyReport(const RelinkRun& run, const Library& after) {
    std::string relinked;
    std::string failed;
    std::size_t relinkedSets = 0;
    std::size_t failedSets = 0;
    for (const RelinkOutcome& outcome : run.sets) {
        if (!outcome.Done()) {
            ++failedSets;
            failed += "  " + outcome.text +
                      (outcome.reason.empty() ? "" : " (" + outcome.reason + ")") + "\n";
            continue;
        }
        if (outcome.changes.empty()) {
            continue;
        }
        ++relinkedSets;
        relinked += "  " + outcome.path + "\n";
        for (const PathChange& change : outcome.changes) {
            relinked += "    keygroup " + std::to_string(change.keygroup) + " zone " +
                        std::to_string(change.zone) + ": " + change.from + " -> " + change.to +
                        "\n";
        }
    }
    std::string missing;
    std::string several;
    std::size_t missingCount = 0;
    std::size_t severalCount = 0;
    for (const LibrarySample& sample : after.samples) {
        if (!NeedsFixing(sample.status)) {
            continue;
        }
        const std::string line = "  " + sample.file + " (" + Zones(sample.uses.size()) + ")";
        if (sample.status == SampleStatus::Several) {
            ++severalCount;
            several += line + "\n";
            for (const std::string& candidate : sample.candidates) {
                several += "    " + candidate + "\n";
            }
            continue;
        }
        ++missingCount;
        std::string why;
        switch (sample.status) {
            case SampleStatus::ByName:
                why = "a file of its name was found but not chosen: " + sample.candidates.front();
                break;
            case SampleStatus::OtherCase:
                why = "the file is there only as " + sample.uses.front().onDisk +
                      ", and that change was not chosen";
                break;
            case SampleStatus::ForeignPath:
                why =
                    "a Windows or Mac path, and no file of its name lies under the folders "
                    "searched";
                break;
            default:
                why = "no file of its name lies under the folders searched";
                break;
        }
        missing += line;
        missing += ": " + why + "\n";
    }
    std::string report = "Relinked: " + std::to_string(relinkedSets) +
                         (relinkedSets == 1 ? " set\n" : " sets\n") + relinked;
    report += "Still missing: " + std::to_string(missingCount) +
              (missingCount == 1 ? " sample\n" : " samples\n") + missing;
    report += "Left with several candidates: " + std::to_string(severalCount) +
              (severalCount == 1 ? " sample\n" : " samples\n") + several;
    report +=
        "Failed: " + std::to_string(failedSets) + (failedSets == 1 ? " set\n" : " sets\n") + failed;
    if (run.batch.cancelled) {
        report += "Cancelled after " + std::to_string(run.sets.size()) + " of " +
                  std::to_string(run.batch.total) +
                  " sets; the ones after were left as they were\n";
    }
    if (!run.batch.flushed) {
        report += "The changes could not be flushed to the disk: " + run.batch.flushReason + "\n";
    }
    return report;
}

}  // namespace jobs
