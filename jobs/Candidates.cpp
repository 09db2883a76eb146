// Ranking the files found for a missing wave.
#include "jobs/Candidates.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "jobs/Run.h"
#include "jobs/SamplePaths.h"

namespace jobs {
namespace {

// Gathers evidence for each candidate file, sorts by it and tells whether the winner is beyond
// dispute. RankCandidates splits the stored path and each candidate into components, compares
// names, folders and header facts, sorts on Evidence, and only then drops further names of the
// same file. HasUniqueBest looks at the front of that sorted list and applies Beats, a stricter
// test than the sort, so the order must still be the one RankCandidates gave.
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// The components of a path, `\` as `/`.
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> names;
    const std::string slashed = SlashPath(path);
    for (std::size_t at = 0; at < slashed.size();) {
        const std::size_t end = std::min(slashed.find('/', at), slashed.size());
        // Empty components are skipped, so `/lib//Kit/` gives `lib` and `Kit`.
        if (end > at) {
            names.push_back(slashed.substr(at, end - at));
        }
        at = end + 1;
    }
    return names;
}

// A fact missing on either side is Unknown, not Differs; the ranking counts only Same, so both
// weigh alike there.
template <typename T>
FactMatch Compare(const std::optional<T>& expected, const std::optional<T>& found) {
    if (!expected || !found) {
        return FactMatch::Unknown;
    }
    return *expected == *found ? FactMatch::Same : FactMatch::Differs;
}

int NameRank(NameMatch match) {
    return match == NameMatch::Exact ? 0 : match == NameMatch::OtherCase ? 1 : 2;
}

// The evidence that decides, best first: the name, then how many facts are as expected, then
// the format.
std::tuple<int, int, int> Evidence(const RankedCandidate& candidate) {
    // Counts are negated because the smaller tuple sorts first: both facts the same give -2, -1;
    // the format alone -1, -1; the size alone -1, 0.
    const bool size = candidate.size == FactMatch::Same;
    const bool format = candidate.format == FactMatch::Same;
    return {NameRank(candidate.name), -(int{size} + int{format}), -int{format}};
}

// Whether a's evidence is better than b's: a better name, or as good a name and facts as good
// as b's in each, and better in one.
bool Beats(const RankedCandidate& a, const RankedCandidate& b) {
    if (a.name != b.name) {
        return NameRank(a.name) < NameRank(b.name);
    }
    // One fact cannot make up for the other: with only the format the same against only the size
    // the same, the differences are -1 and 1, so neither beats the other, although Evidence sorts
    // the format first.
    const auto same = [](FactMatch match) { return int{match == FactMatch::Same}; };
    const int size = same(a.size) - same(b.size);
    const int format = same(a.format) - same(b.format);
    return size >= 0 && format >= 0 && size + format > 0;
}

}  // namespace

std::vector<RankedCandidate> RankCandidates(std::string_view storedPath,
                                            const std::vector<std::string>& candidates,
                                            const WaveFacts& expected) {
    const std::vector<std::string> stored = Components(storedPath);
    const std::string storedName = stored.empty() ? std::string() : stored.back();
    struct Entry {
        RankedCandidate candidate;
        std::optional<std::pair<unsigned long long, unsigned long long>> file;  // device, inode
    };
    std::vector<Entry> entries;
    for (const std::string& path : candidates) {
        Entry entry;
        RankedCandidate& candidate = entry.candidate;
        candidate.path = path;
        const std::vector<std::string> names = Components(path);
        const std::string name = names.empty() ? std::string() : names.back();
        candidate.name = name == storedName                         ? NameMatch::Exact
                         : AsciiEqualIgnoringCase(name, storedName) ? NameMatch::OtherCase
                                                                    : NameMatch::Other;
        // The folders from the file's own upward, the file names left out.
        for (std::size_t i = 1;
             i < names.size() && i < stored.size() &&
             AsciiEqualIgnoringCase(names[names.size() - 1 - i], stored[stored.size() - 1 - i]);
             ++i) {
            // Counting ends at the first folder that differs: `/Kit/New/a.wav` against
            // `C:\Kit\Old\a.wav` gives 0, although `Kit` is in both.
            ++candidate.sharedFolders;
        }
        candidate.facts = ReadWaveFacts(path, &candidate.formatProblem);
        candidate.size = Compare(expected.size, candidate.facts.size);
        candidate.format = Compare(expected.format, candidate.facts.format);
        // Without a stamp `file` stays empty, and the entry is never dropped as a duplicate.
        if (FileStamp stamp; StampOf(path, stamp)) {
            entry.file = std::make_pair(stamp.device, stamp.inode);
        }
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const RankedCandidate& x = a.candidate;
        const RankedCandidate& y = b.candidate;
        // sharedFolders is taken from the opposite side, so that more shared folders sort first
        // while the other keys ascend.
        return std::make_tuple(Evidence(x), y.sharedFolders, std::string_view(x.path)) <
               std::make_tuple(Evidence(y), x.sharedFolders, std::string_view(y.path));
    });
    std::vector<RankedCandidate> ranked;
    std::vector<std::pair<unsigned long long, unsigned long long>> files;
    // This must follow the sort: the first name met of a file is its best one, and that is the one
    // kept.
    for (Entry& entry : entries) {
        if (entry.file) {
            if (std::find(files.begin(), files.end(), *entry.file) != files.end()) {
                continue;  // a name of a file ranked already
            }
            files.push_back(*entry.file);
        }
        ranked.push_back(std::move(entry.candidate));
    }
    return ranked;
}

bool HasUniqueBest(const std::vector<RankedCandidate>& ranked) {
    // The empty check guards `begin() + 1`. A lone candidate passes whatever its evidence, since
    // there is no other to beat. Testing the front is enough, because whatever Beats another also
    // sorts before it.
    return !ranked.empty() &&
           std::all_of(ranked.begin() + 1, ranked.end(),
                       [&](const RankedCandidate& other) { return Beats(ranked.front(), other); });
}

}  // namespace jobs
