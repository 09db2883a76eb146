// Measures the two jobs Set Doctor's window stands on, each next to the floor of what it must ask
// of the file system, timed in the same run:
//
// BM_OpenLibrary: OpenLibrary of a folder of 10000 sets (in five folders of 2000) whose zones name
// 100000 wave paths in all, most of them shared between sets. Floor: the folder tree listed once
// (opendir/readdir, a folder told by the entry's type), each set read once (open, read, close),
// and one stat of each distinct wave file the sets name: the job must find every set, read it,
// and ask of each wave whether it is there. The listings the job makes for the missing waves
// (to find them spelt in another case) are left out of the floor, so the floor is the lower.
//
// BM_WaveIndex: a WaveIndex of a tree of 200000 files in 2000 folders (and the 21 above them).
// Floor: every folder of the tree listed once (opendir/readdir), no stat: a folder is told from a
// file by the type readdir gives, as libstdc++'s directory_iterator takes it (d_type).
//
// Both run with a warm cache: the job is run once, untimed, and checked before the passes, and
// each pass times the job and then its floor. "ratio" is the job's time over the floor's; "job_ms"
// and "floor_ms" are one pass of each. BM_OpenLibrary also tells the process's peak resident size
// before the first run of the job and after it ("rss_before_mib", "rss_peak_mib").
//
// The library (built in code under the temporary folder):
//   sets/{Drums,Bass,Keys,Pads,Loops}/setNNNNN.sts  10000 sets, 2 or 3 keygroups of 4 zones each
//   sets/<genre>/Samples/hitNNN.wav                 200 waves a genre, named relative to the set
//   library/<category>/<folder>/<name>.wav          16000 waves (20 x 10 folders of 80), named
//                                                   by their absolute paths
// Of the 100000 zones, about 78 in 100 name a wave of the library (the sample is Outside: it lies
// outside the set's folder), 8 a wave under the set's own folder (Found), 7 a wave that is not
// there (1500 names in the library's folders, Missing, and 500 that are there only under another
// case of letters, OtherCase) and 7 a Windows path `C:\Samples\...` (1000 names, ForeignPath).
// Every wave is a 44-byte RIFF/WAVE header with an empty data chunk.
//
// The search tree: search/dNNNNN/fNNNNN/, 20 folders of 100 folders of 100 empty files; of each
// folder's files 60 have names of their own and 40 names from a pool of 500 shared by the tree
// in several cases of letters (`Kick00042.wav`, `kick00042.WAV`), as sample libraries do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Floors.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/Library.h"
#include "jobs/SamplePaths.h"
#include "sts/SystemPath.h"

namespace {

using Clock = std::chrono::steady_clock;
using jobs::SampleStatus;

constexpr int kSets = 10000;
constexpr std::array<const char*, 5> kGenres = {"Drums", "Bass", "Keys", "Pads", "Loops"};
constexpr int kGenreWaves = 200;  // in each genre's Samples folder
constexpr int kCategories = 20;
constexpr int kCategoryFolders = 10;
constexpr int kFolderWaves = 80;  // so 16000 waves in the library
constexpr int kLibraryWaves = kCategories * kCategoryFolders * kFolderWaves;
constexpr int kAbsent = 1500;    // names in the library's folders with no file
constexpr int kOtherCase = 500;  // names of library waves spelt in another case
constexpr int kWindowsPaths = 1000;

constexpr int kSearchFolders = 20;  // each holding kSearchSubfolders folders
constexpr int kSearchSubfolders = 100;
constexpr int kSearchFiles = 100;  // in each of those
constexpr int kSharedNames = 40;   // of them, named from the shared pool
constexpr int kNamePool = 500;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string Numbered(const char* stem, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d%s", stem, number, extension);
    return name;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// A RIFF/WAVE header of 16-bit mono PCM at 44.1 kHz with an empty data chunk: 44 bytes.
fixtures::Bytes EmptyWave() {
    fixtures::Bytes bytes;
    const auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto number = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    text("RIFF");
    number(36, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);          // PCM
    number(1, 2);          // one channel
    number(44100, 4);      // frames a second
    number(44100 * 2, 4);  // bytes a second
    number(2, 2);          // bytes a frame
    number(16, 2);         // bits a sample
    text("data");
    number(0, 4);
    return bytes;
}

// Makes an empty file at path (the search tree's files: the index never reads them).
bool Touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd >= 0 && ::close(fd) == 0;
}

bool MakeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(sts::PathOf(path), error);
    return !error;
}

// --- The library: 10000 sets and the waves they name ---------------------------------------------

class LibraryFolder {
public:
    LibraryFolder() : m_root(sts::TextOf(m_dir.Path())), m_sets(m_root + "/sets") {
        m_error = Make();
    }

    const std::string& Error() const { return m_error; }
    const std::string& SetsFolder() const { return m_sets; }
    const std::vector<std::string>& SetPaths() const { return m_setPaths; }
    const std::vector<std::string>& WaveFiles() const { return m_waveFiles; }
    std::size_t Zones() const { return m_zones; }
    // The distinct wave files of each status the library should give them.
    const std::array<std::size_t, jobs::kSampleStatuses>& Expected() const { return m_expected; }

    // The floor: the tree listed once, each set read once, each distinct wave asked after once.
    bool Floor(std::vector<unsigned char>& bytes) const {
        std::vector<std::string> sets;
        if (bench::ListTree(m_sets, ".sts", &sets) < 0 || sets.size() != m_setPaths.size()) {
            return false;
        }
        for (const std::string& set : sets) {
            if (!bench::ReadFileOnce(set, bytes)) {
                return false;
            }
        }
        std::size_t there = 0;
        for (const std::string& wave : m_waveFiles) {
            there += bench::StatOnce(wave) ? 1 : 0;
        }
        return there == m_wavesThere;
    }

    // Empty when the library holds every set and every sample with the status it should have.
    std::string Unexpected(const jobs::Library& library) const {
        if (library.sets.size() != m_setPaths.size()) {
            return "the library holds " + std::to_string(library.sets.size()) + " sets";
        }
        std::size_t zones = 0;
        for (const jobs::LibrarySet& set : library.sets) {
            if (!set.Done()) {
                return "a set could not be read: " + set.text;
            }
            zones += set.zones;
        }
        if (zones != m_zones) {
            return "the sets hold " + std::to_string(zones) + " zones";
        }
        if (library.samples.size() != m_waveFiles.size()) {
            return "the library holds " + std::to_string(library.samples.size()) + " samples";
        }
        if (jobs::CountByStatus(library) != m_expected) {
            return "the samples' statuses are not the ones the library was made with";
        }
        return {};
    }

private:
    enum Kind { Library, Relative, Absent, OtherCase, Windows };

    std::string LibraryWave(int n) const {
        const int folder = n / kFolderWaves;
        return m_root + "/library/" + Numbered("Cat", folder / kCategoryFolders, "") + "/" +
               Numbered("Folder", folder % kCategoryFolders, "") + "/" +
               Numbered("take", n, ".wav");
    }

    // The zone name of the n-th wave of a kind, and the file it names from the set's folder.
    std::pair<std::string, std::string> Name(Kind kind, int n, const std::string& genre) const {
        switch (kind) {
            case Library: {
                const std::string wave = LibraryWave(n);
                return {wave, wave};
            }
            case Relative: {
                const std::string name = "Samples/" + Numbered("hit", n, ".wav");
                return {name, m_sets + "/" + genre + "/" + name};
            }
            case Absent: {
                std::string wave = LibraryWave(n % kLibraryWaves);
                wave.replace(wave.rfind('/') + 1, std::string::npos, Numbered("lost", n, ".wav"));
                return {wave, wave};
            }
            case OtherCase: {
                // The folder `FolderNNNNN` as `folderNNNNN`, and the file as `TAKENNNNN.wav`.
                std::string wave = LibraryWave(n * (kLibraryWaves / kOtherCase));
                const std::size_t name = wave.rfind('/') + 1;
                const std::size_t folder = wave.rfind('/', name - 2) + 1;
                wave[folder] = 'f';
                wave.replace(name, 4, "TAKE");
                return {wave, wave};
            }
            case Windows: {
                const std::string name = "C:\\Samples\\" + Numbered("Cat", n % kCategories, "") +
                                         "\\" + Numbered("hit", n, ".wav");
                return {name, jobs::SlashPath(name)};
            }
        }
        return {};
    }

    std::string Make() {
        const fixtures::Bytes wave = EmptyWave();
        for (int n = 0; n < kLibraryWaves; ++n) {
            const std::string path = LibraryWave(n);
            if ((n % kFolderWaves == 0 && !MakeFolder(path.substr(0, path.rfind('/')))) ||
                !fixtures::WriteFile(path, wave)) {
                return "cannot write the library's waves";
            }
        }
        for (const char* genre : kGenres) {
            if (!MakeFolder(m_sets + "/" + genre + "/Samples")) {
                return "cannot make the sets' folders";
            }
            for (int n = 0; n < kGenreWaves; ++n) {
                if (!fixtures::WriteFile(Name(Relative, n, genre).second, wave)) {
                    return "cannot write the sets' own waves";
                }
            }
        }
        // Each zone's wave drawn at random, the same every run.
        std::mt19937 random(20240601);
        std::uniform_int_distribution<int> percent(0, 99);
        std::map<std::string, SampleStatus> statuses;  // by the file named
        for (int s = 0; s < kSets; ++s) {
            const std::string genre = kGenres[static_cast<std::size_t>(s) % kGenres.size()];
            const std::string path = m_sets + "/" + genre + "/" + Numbered("set", s, ".sts");
            fixtures::SetBuilder builder;
            const int keygroups = s % 2 == 0 ? 2 : 3;  // 2.5 keygroups, 10 zones a set
            for (int k = 0; k < keygroups; ++k) {
                std::array<std::string, 4> names;
                for (std::string& name : names) {
                    const int draw = percent(random);
                    const Kind kind = draw < 78   ? Library
                                      : draw < 86 ? Relative
                                      : draw < 93 ? (draw < 91 ? Absent : OtherCase)
                                                  : Windows;
                    const int pool = kind == Library     ? kLibraryWaves
                                     : kind == Relative  ? kGenreWaves
                                     : kind == Absent    ? kAbsent
                                     : kind == OtherCase ? kOtherCase
                                                         : kWindowsPaths;
                    const int n = std::uniform_int_distribution<int>(0, pool - 1)(random);
                    auto [stored, file] = Name(kind, n, genre);
                    name = std::move(stored);
                    statuses[file] = kind == Library     ? SampleStatus::Outside
                                     : kind == Relative  ? SampleStatus::Found
                                     : kind == Absent    ? SampleStatus::Missing
                                     : kind == OtherCase ? SampleStatus::OtherCase
                                                         : SampleStatus::ForeignPath;
                    ++m_zones;
                }
                builder.AddKeygroup(names);
            }
            if (!fixtures::WriteFile(path, builder.Build())) {
                return "cannot write the sets";
            }
            m_setPaths.push_back(path);
        }
        for (const auto& [file, status] : statuses) {
            m_waveFiles.push_back(file);
            ++m_expected[static_cast<std::size_t>(status)];
            if (status == SampleStatus::Outside || status == SampleStatus::Found) {
                ++m_wavesThere;
            }
        }
        return {};
    }

    fixtures::TempDir m_dir;
    std::string m_root;
    std::string m_sets;
    std::vector<std::string> m_setPaths;
    std::vector<std::string> m_waveFiles;  // each distinct file once, as the sets name it
    std::size_t m_wavesThere = 0;
    std::size_t m_zones = 0;
    std::array<std::size_t, jobs::kSampleStatuses> m_expected{};
    std::string m_error;
};

void BM_OpenLibrary(benchmark::State& state) {
    const LibraryFolder folder;
    if (!folder.Error().empty()) {
        state.SkipWithError(folder.Error().c_str());
        return;
    }
    const std::vector<std::string> named{folder.SetsFolder()};
    // The floor is only this job's floor if the job reads every set and names every wave.
    const double rssBefore = PeakRssMiB();
    if (const std::string unexpected = folder.Unexpected(jobs::OpenLibrary(named));
        !unexpected.empty()) {
        state.SkipWithError(unexpected.c_str());
        return;
    }
    const double rssPeak = PeakRssMiB();
    std::vector<unsigned char> bytes;
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = Clock::now();
        const jobs::Library library = jobs::OpenLibrary(named);
        const auto jobDone = Clock::now();
        benchmark::DoNotOptimize(library.samples.data());
        const auto floorStart = Clock::now();
        const bool floored = folder.Floor(bytes);
        const auto floorDone = Clock::now();
        if (library.sets.size() != folder.SetPaths().size() || !floored) {
            state.SkipWithError(!floored ? "the floor failed" : "the job failed");
            break;
        }
        state.SetIterationTime(Seconds(start, jobDone));
        jobSeconds += Seconds(start, jobDone);
        floorSeconds += Seconds(floorStart, floorDone);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["job_ms"] = jobSeconds * 1e3 / passes;
    state.counters["floor_ms"] = floorSeconds * 1e3 / passes;
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
    state.counters["sets"] = static_cast<double>(folder.SetPaths().size());
    state.counters["zones"] = static_cast<double>(folder.Zones());
    state.counters["samples"] = static_cast<double>(folder.WaveFiles().size());
    state.counters["rss_before_mib"] = rssBefore;
    state.counters["rss_peak_mib"] = rssPeak;
}

// --- The search: 200000 files in 2000 folders
// -----------------------------------------------------

class SearchTree {
public:
    SearchTree() : m_root(sts::TextOf(m_dir.Path()) + "/search") { m_error = Make(); }

    const std::string& Error() const { return m_error; }
    const std::string& Root() const { return m_root; }
    std::size_t Files() const { return m_files; }
    std::size_t Names() const { return m_names.size(); }

    // The floor: every folder listed once, no stat.
    bool Floor() const { return bench::ListTree(m_root) == static_cast<long>(m_files); }

private:
    std::string Make() {
        static constexpr std::array<const char*, 4> kExtensions = {".wav", ".WAV", ".wav", ".Wav"};
        for (int d = 0; d < kSearchFolders; ++d) {
            for (int f = 0; f < kSearchSubfolders; ++f) {
                const int folderNumber = d * kSearchSubfolders + f;
                const std::string folder =
                    m_root + "/" + Numbered("d", d, "") + "/" + Numbered("f", folderNumber, "");
                if (!MakeFolder(folder)) {
                    return "cannot make the search tree's folders";
                }
                for (int i = 0; i < kSearchFiles; ++i) {
                    std::string name;
                    if (i < kSharedNames) {
                        const int shared = (folderNumber * 7 + i * 13) % kNamePool;
                        name = Numbered(folderNumber % 2 == 0 ? "Kick" : "kick", shared,
                                        kExtensions[static_cast<std::size_t>(i) % 4]);
                    } else {
                        name = Numbered("take", folderNumber * kSearchFiles + i, ".wav");
                    }
                    std::string path = folder;
                    path += '/';
                    path += name;
                    if (!Touch(path)) {
                        return "cannot make the search tree's files";
                    }
                    m_names.insert(jobs::AsciiLower(name));
                    ++m_files;
                }
            }
        }
        return {};
    }

    fixtures::TempDir m_dir;
    std::string m_root;
    std::size_t m_files = 0;
    std::set<std::string> m_names;  // lower-cased
    std::string m_error;
};

void BM_WaveIndex(benchmark::State& state) {
    const SearchTree tree;
    if (!tree.Error().empty()) {
        state.SkipWithError(tree.Error().c_str());
        return;
    }
    const std::vector<std::string> named{tree.Root()};
    // The floor is only this job's floor if the job indexes every file.
    const jobs::WaveIndex first(named);
    if (first.Files() != tree.Files() || !first.Problems().empty() ||
        first.Candidates("KICK00042.wav").empty()) {
        state.SkipWithError("the index does not hold every file");
        return;
    }
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = Clock::now();
        const jobs::WaveIndex index(named);
        const auto jobDone = Clock::now();
        benchmark::DoNotOptimize(index.Files());
        const auto floorStart = Clock::now();
        const bool floored = tree.Floor();
        const auto floorDone = Clock::now();
        if (index.Files() != tree.Files() || !floored) {
            state.SkipWithError(!floored ? "the floor failed" : "the job failed");
            break;
        }
        state.SetIterationTime(Seconds(start, jobDone));
        jobSeconds += Seconds(start, jobDone);
        floorSeconds += Seconds(floorStart, floorDone);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["job_ms"] = jobSeconds * 1e3 / passes;
    state.counters["floor_ms"] = floorSeconds * 1e3 / passes;
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
    state.counters["files"] = static_cast<double>(tree.Files());
    state.counters["names"] = static_cast<double>(tree.Names());
}

// A pass takes from a tenth of a second to a few seconds; a fixed count of passes keeps the
// figures steady without building the folders again.
BENCHMARK(BM_OpenLibrary)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveIndex)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
