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
#include "jobs/SetReader.h"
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

// Whether path is absolute as lexically_normal leaves it and names something below the root: a
// "/" and names, none of them empty, "." or "..". Never on Windows, whose paths WaveLooks leaves
// to std::filesystem.
bool IsPlainAbsolute(std::string_view path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    if (path.size() < 2 || path.front() != '/') {
        return false;
    }
    for (std::size_t start = 1;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view name =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
#endif
}

// The part of a set's path before its name: up to its last separator (or, on Windows, drive
// colon), that included. Two sets whose paths have the same such part have the same folder.
std::string_view FolderPart(std::string_view setPath) {
#ifdef _WIN32
    const std::size_t last = setPath.find_last_of("/\\:");
#else
    const std::size_t last = setPath.rfind('/');
#endif
    return last == std::string_view::npos ? std::string_view() : setPath.substr(0, last + 1);
}

// Whether a path below folder's real path: `real` is a real path's text, plain or the root.
bool RealBelow(const std::string& real, const std::string& folder) {
    return folder == "/" || real == folder ||
           (real.size() > folder.size() && real.compare(0, folder.size(), folder) == 0 &&
            real[folder.size()] == '/');
}

// Asks the processor to fetch the memory at `address` into its cache, so that a later read
// finds it there; does nothing where the compiler cannot ask.
inline void FetchSoon(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The samples of a library by their files: an open-addressed table of each file's hash, where its
// text lies in one string of all the files, and its sample's number. A library's tables are
// larger than the processor's caches, and reading sets between two look-ups pushes them out, so a
// look-up is made in steps over all the zones of a set, each step asking for the memory the next
// one reads (Fetch, FetchFile, Find): the waits for memory then overlap.
class SampleIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static std::size_t Hash(std::string_view file) { return std::hash<std::string_view>{}(file); }

    // The first steps of Find: the slot, then the file text it points at.
    void Fetch(std::size_t hash) const {
        if (!m_slots.empty()) {
            FetchSoon(&m_slots[hash & m_mask]);
        }
    }
    void FetchFile(std::size_t hash) const {
        if (!m_slots.empty()) {
            const Slot& slot = m_slots[hash & m_mask];
            if (slot.sample != kNone) {
                FetchSoon(m_files.data() + slot.offset);
            }
        }
    }

    // The number of the sample whose file is `file`, or kNone.
    std::size_t Find(std::string_view file, std::size_t hash) const {
        if (m_slots.empty()) {
            return kNone;
        }
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.sample == kNone) {
                return kNone;
            }
            if (slot.hash == hash && slot.length == file.size() &&
                std::string_view(m_files).substr(slot.offset, slot.length) == file) {
                return slot.sample;
            }
        }
    }

    // Enters sample number `sample` for `file`, whose hash is given and which is not entered yet.
    void Add(std::string_view file, std::size_t hash, std::size_t sample) {
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        Place({hash, m_files.size(), file.size(), sample});
        m_files += file;
        ++m_count;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t offset = 0;  // of the file's text in m_files
        std::size_t length = 0;
        std::size_t sample = kNone;
    };

    void Place(const Slot& entry) {
        std::size_t at = entry.hash & m_mask;
        while (m_slots[at].sample != kNone) {
            at = (at + 1) & m_mask;
        }
        m_slots[at] = entry;
    }

    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.sample != kNone) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> m_slots;  // a power of two of them, at most half taken
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
    std::string m_files;
};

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
        if (file.empty() || file.find('\0') != std::string::npos) {
            return false;  // names no file: the system would read it cut at the NUL
        }
        // Looked at with every `\` as `/`, the set's folder's included, as NamesExistingFile
        // looks; plain only where that is the file's own spelling.
        const std::string path = file.find('\\') == std::string::npos ? file : SlashPath(file);
        const std::optional<store::FolderEntry::Kind> own = store::KindAt(path, false);
        // Only a regular file is a wave a sampler plays: a FIFO or a device named as one is
        // missing, and never opened.
        if (own == store::FolderEntry::Kind::Link) {
            return NamesRegularFile(path);
        }
        const bool there = own == store::FolderEntry::Kind::Regular;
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
        const Real* realWaveFolder = plain ? RealPath(sts::TextOf(wave.parent_path())) : nullptr;
        const Real* realFolder = plain ? RealPath(sts::TextOf(setFolder)) : nullptr;
        if (realWaveFolder == nullptr || realFolder == nullptr) {
            return m_lookup.OutsideSetFolder(stored, setPath);
        }
        return !LiesBelow(realWaveFolder->path / wave.filename(), realFolder->path);
    }

    // Outside for a wave that Exists found plain at `file`, when file and setFolder, the set's
    // folder as FolderOfSet gives it, are both plain absolute paths (IsPlainAbsolute): the same
    // answer, told from their texts. Nothing when a real path is not plain; Outside answers then.
    std::optional<bool> PlainOutside(const std::string& file, const std::string& setFolder) {
        if (file.size() > setFolder.size() && file.compare(0, setFolder.size(), setFolder) == 0 &&
            file[setFolder.size()] == '/') {
            return false;  // below the folder as spelt
        }
        const std::size_t slash = file.rfind('/');
        const Real* realWaveFolder =
            RealPath(slash == 0 ? std::string("/") : file.substr(0, slash));
        const Real* realFolder = RealPath(setFolder);
        if (realWaveFolder == nullptr || realFolder == nullptr || !realWaveFolder->plain ||
            !realFolder->plain) {
            return std::nullopt;
        }
        return !RealBelow(realWaveFolder->text, realFolder->text);
    }

private:
    struct Real {
        fs::path path;
        std::string text;
        bool plain;  // the text is a plain absolute path (IsPlainAbsolute) or the root
    };

    // The real path (weakly_canonical) of the folder whose text is given, worked out once; null
    // when it cannot be.
    const Real* RealPath(const std::string& folder) {
        auto [at, added] = m_real.try_emplace(folder);
        if (added) {
            std::error_code error;
            fs::path real = fs::weakly_canonical(sts::PathOf(folder), error);
            if (!error) {
                std::string text = sts::TextOf(real);
                const bool plain = text == "/" || IsPlainAbsolute(text);
                at->second = Real{std::move(real), std::move(text), plain};
            }
        }
        return at->second ? &*at->second : nullptr;
    }

    PathLookup& m_lookup;
    std::unordered_map<std::string, std::optional<Real>> m_real;  // by the folder's text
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

    // First every set is read and each zone's file entered as a sample, the samples numbered in
    // the order met; then each sample's file is looked at, on several threads; then what a
    // sample's zones need asked of the lookup (in or out of the set's folder, the spelling on
    // disk) is asked, sample by sample.
    SampleIndex byFile;  // hashed: the files are long and alike for their first few dozen bytes
    // The set folders by their text, numbered in the order met, each as the lookup takes it
    // (the same for every set in it), and whether that is the text itself and a plain absolute
    // path, so that WaveLooks::PlainOutside may answer for its sets.
    struct SetFolder {
        fs::path lookup;
        std::string text;
        bool plain = false;
    };
    std::unordered_map<std::string, std::size_t> folders;
    std::vector<SetFolder> setFolders;
    std::vector<std::size_t> folderOfSet;
    // The set before's folder: the sets of one folder come one after another.
    std::string lastPart;
    std::size_t folder = 0;
    // Each zone's file, its hash and its sample's number, for the zones of one set at a time
    // (the strings kept from set to set, to be made again in the same memory).
    std::vector<std::string> files;
    std::vector<std::size_t> hashes;
    std::vector<std::size_t> found;
    SetReader reader(search.sets, options.cancel);
    const std::size_t total = search.sets.size();
    for (std::size_t s = 0; s < total && !library.cancelled; ++s) {
        if (options.cancel != nullptr && options.cancel->load()) {
            library.cancelled = true;
            break;
        }
        std::optional<ListOutcome> read = reader.Take(s);
        if (!read) {
            library.cancelled = true;
            break;
        }
        ListOutcome& listed = *read;
        const std::string& setPath = search.sets[s];
        LibrarySet& set = library.sets.emplace_back();
        set.path = setPath;
        set.result = listed.result;
        set.text = std::move(listed.text);
        set.reason = std::move(listed.reason);
        set.zones = listed.zones.size();
        if (const std::string_view part = FolderPart(setPath); s == 0 || part != lastPart) {
            lastPart = part;
            std::string text = sts::TextOf(sts::PathOf(setPath).parent_path());
            const auto [numbered, added] = folders.try_emplace(text, folders.size());
            folder = numbered->second;
            if (added) {
                SetFolder& one = setFolders.emplace_back();
                one.lookup = WaveLooks::FolderOfSet(setPath);
                one.plain = IsPlainAbsolute(text) && sts::TextOf(one.lookup) == text;
                one.text = std::move(text);
            }
        }
        folderOfSet.push_back(folder);
        // ResolveStoredPath, the set's folder worked out once for all its zones; the samples
        // found in steps (SampleIndex).
        const SetFolder& setFolder = setFolders[folder];
        const std::size_t count = listed.zones.size();
        if (files.size() < count) {
            files.resize(count);
        }
        hashes.resize(count);
        found.resize(count);
        for (std::size_t z = 0; z < count; ++z) {
            const std::string& stored = listed.zones[z].name;
            std::string& file = files[z];
            file.clear();
            if (!stored.empty() && !IsAbsoluteStoredPath(stored) && !setFolder.text.empty()) {
                file += setFolder.text;
                file += '/';
            }
            const std::size_t from = file.size();
            file += stored;
            std::replace(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(), '\\', '/');
            hashes[z] = SampleIndex::Hash(file);
            byFile.Fetch(hashes[z]);
        }
        for (std::size_t z = 0; z < count; ++z) {
            byFile.FetchFile(hashes[z]);
        }
        for (std::size_t z = 0; z < count; ++z) {
            found[z] = byFile.Find(files[z], hashes[z]);
            if (found[z] != SampleIndex::kNone) {
                FetchSoon(&library.samples[found[z]]);
            }
        }
        for (std::size_t z = 0; z < count; ++z) {
            ZonePath& zone = listed.zones[z];
            const std::string& file = files[z];
            std::size_t index = found[z];
            if (index == SampleIndex::kNone) {
                index = byFile.Find(file, hashes[z]);  // an earlier zone of the set may name it
            }
            if (index == SampleIndex::kNone) {
                index = library.samples.size();
                LibrarySample& sample = library.samples.emplace_back();
                const std::size_t slash = file.rfind('/');
                sample.name = slash == std::string::npos ? file : file.substr(slash + 1);
                sample.foreign = IsForeignPath(zone.name);
                sample.file = file;
                byFile.Add(file, hashes[z], index);
            }
            library.samples[index].uses.push_back(
                {library.sets.size() - 1, zone.keygroup, zone.zone, std::move(zone.name), {}});
        }
        if (options.progress) {
            options.progress({s + 1, total});
        }
    }

    // Whether each file is there, and there as spelt and no link (PlainFile), and whether its
    // path is a plain absolute one.
    // A cancel that stopped the reading leaves the sets read, whose waves are looked at in full.
    // One that comes while the waves of a library read whole are looked at leaves the library
    // empty: a sample not yet looked at would show as missing.
    const bool readWhole = !library.cancelled;
    const auto cancelled = [&options, readWhole] {
        return readWhole && options.cancel != nullptr &&
               options.cancel->load(std::memory_order_relaxed);
    };
    const auto dropAll = [&library] {
        library.sets.clear();
        library.samples.clear();
        library.cancelled = true;
        return std::move(library);
    };
    std::vector<char> plainFile(library.samples.size());
    std::vector<char> plainPath(library.samples.size());
    ForEachOnThreads(library.samples.size(), [&](std::size_t i) {
        if (cancelled()) {
            return;
        }
        LibrarySample& sample = library.samples[i];
        bool plain = false;
        sample.exists = WaveLooks::Exists(sample.file, plain);
        plainFile[i] = plain ? 1 : 0;
        plainPath[i] = IsPlainAbsolute(sample.file) ? 1 : 0;
    });
    if (cancelled()) {
        return dropAll();
    }

    PathLookup lookup;
    WaveLooks looks(lookup);
    // A sample of a wave that is there is Outside once one of its sets finds it outside the set's
    // folder, and its other zones are then not asked about; each set folder is asked once.
    std::vector<std::size_t> inside;  // the set folders found to hold the sample's wave
    // The spelling on disk of each stored path that names a wave not there: a stored path names
    // the sample's file alike from every set that names it so (a relative one is joined to the
    // set's folder to give that file), so its spelling is asked once.
    std::vector<std::pair<std::string, std::optional<std::string>>> asked;
    for (std::size_t i = 0; i < library.samples.size(); ++i) {
        if (cancelled()) {
            return dropAll();
        }
        LibrarySample& sample = library.samples[i];
        inside.clear();
        asked.clear();
        for (SampleUse& use : sample.uses) {
            const std::string& setPath = library.sets[use.set].path;
            const std::size_t useFolder = folderOfSet[use.set];
            const SetFolder& setFolder = setFolders[useFolder];
            if (sample.exists) {
                if (sample.outside) {
                    break;
                }
                if (std::find(inside.begin(), inside.end(), useFolder) != inside.end()) {
                    continue;
                }
                std::optional<bool> outside;
                if (plainFile[i] != 0 && plainPath[i] != 0 && setFolder.plain) {
                    outside = looks.PlainOutside(sample.file, setFolder.text);
                }
                if (!outside) {
                    outside = looks.Outside(use.stored, setPath, setFolder.lookup,
                                            plainFile[i] != 0 ? &sample.file : nullptr);
                }
                if (*outside) {
                    sample.outside = true;
                } else {
                    inside.push_back(useFolder);
                }
                continue;
            }
            auto known = std::find_if(asked.begin(), asked.end(),
                                      [&](const auto& one) { return one.first == use.stored; });
            if (known == asked.end()) {
                known =
                    asked.emplace(asked.end(), use.stored, lookup.SpeltOnDisk(use.stored, setPath));
            }
            if (known->second) {
                use.onDisk = *known->second;
            }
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
