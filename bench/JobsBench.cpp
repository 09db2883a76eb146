// Measures the jobs end to end, each next to its physical floor timed in the same run: the files
// read once and written once with plain system calls, made durable as the job makes them. For a
// job that makes whole new files the floor writes each before it has its name, flushes once
// (syncfs on the folder), gives each its name and flushes again (bench::NewFilesFloor); for one
// that changes sets in place it writes each and flushes once. "ratio" is the
// job's time over the floor's. Before each timed step the file system is flushed untimed, so that
// the job and the floor each flush only what they wrote themselves. The jobs commit a chunk of
// sets at a time between their two flushes; the floors, which close each file once written, need
// no chunks and flush twice (or once) a batch.
//
// BM_ModifyInPlace/N: RunBatch with every switch on over N one-keygroup sets whose zones 1 and 2
// are named, so each file gets three header bytes and four record bytes and keeps its length (the
// job writes it in place). Floor: open each file, read it whole, write it back whole in place,
// close; then one flush.
//
// BM_ModifyCopyZone/N: the same batch over N sets whose zone 2 is empty, so each file also gets
// zone 1's name copied into zone 2 and grows (the job writes a new file beside it and renames it
// over the set). Floor: read each file and write its new bytes into a new file beside it; one
// flush; rename each over its set; one flush.
//
// BM_ConvertWaves/N: ConvertWaves over N wave paths in one folder, with no set file there yet.
// Floor: for each wave, read the template's 542 bytes (open, read, close) and write the set into a
// new file without a name in the folder (O_TMPFILE); one flush; link each in under the set's
// path; one flush.
//
// BM_AddSamples/K: AddSamples with K paths into a set of K empty keygroups (K = 255 is about
// 300 KB when full). Floor: read the empty set once, write the full set into a new file beside
// it; one flush; rename it over the set; one flush.
//
// BM_RelinkSets/N: RelinkSets over N one-keygroup sets whose zones 1 and 2 name a path under
// C:/Samples, relinked to D:/Library/Samples, so every path gets longer and the job writes a new
// file beside each set. Floor: as for BM_ModifyCopyZone.
//
// BM_CollectSets/N: CollectSets over N one-keygroup sets, each naming two waves of its own (RIFF
// WAVE files of 2044 bytes), into a folder that holds none of them: the job copies both waves into
// its samples folder and writes the set naming the copies. Floor: for each set read the set and
// its two waves, write the two copies and the new set into new files without a name in their
// folders; one flush; link each in under its path; one flush.
//
// Beside two jobs, what a user might run in their place, timed in the same passes: for relink,
// `stskit relink` itself and bench/relink-prefix.py (Python 3: each set read, the prefix replaced,
// a file written beside it and renamed over it), with no flush ("script_ms") and ending in one
// flush ("script_sync_ms"); for collect, `cp -r` of the sets' and the waves' folders ending in one
// flush of the file system ("cp_sync_ms"). Their ratios to the job are "stskit_over_script_sync"
// and "job_over_cp_sync".
//
// Each job runs at 1000 sets by default (and some at 100 and 10000); `--large` adds 100000 sets,
// which takes some minutes a job.
//
// The sets are put back (or removed) untimed before each pass. "us_per_file" and
// "floor_us_per_file" are per set (per wave path for BM_ConvertWaves) and show how the job and its
// floor scale with the number of sets; "job_ms" and "floor_ms" are one pass of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Floors.h"
#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "jobs/PathJobs.h"
#include "sts/File.h"
#include "sts/Layout.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::FlushFolder;
using bench::NewFilesFloor;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A file name with a zero-padded number, so the folder lists in creation order.
std::string Numbered(const char* stem, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d%s", stem, number, extension);
    return name;
}

// Puts fresh bytes back over a file the job has changed, without emptying it first.
bool Restore(const std::string& path, const fixtures::Bytes& bytes) {
    sts::File file = sts::File::Open(path, "r+b");
    if (!file) {
        return fixtures::WriteFile(path, bytes);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    written = file.Close() && written;
    std::error_code error;
    std::filesystem::resize_file(path, bytes.size(), error);
    return written && !error;
}

// Runs a command line through the shell in `folder`, its output dropped, with a stack limit that
// lets the arguments of 100000 files through (Linux gives them a quarter of it); whether it ended
// with status 0.
bool RunInFolder(const std::string& folder, const std::string& command) {
    const std::string line =
        "cd '" + folder + "' && ulimit -s 262144 2>/dev/null; " + command + " > /dev/null";
    return std::system(line.c_str()) == 0;
}

void RemoveAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::remove(path.c_str());
    }
}

void SetRatioCounters(benchmark::State& state, double jobSeconds, double floorSeconds, int files) {
    const double passes = static_cast<double>(state.iterations());
    state.counters["job_ms"] = benchmark::Counter(jobSeconds * 1e3 / passes);
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1e3 / passes);
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
    if (files > 0) {
        state.counters["us_per_file"] = benchmark::Counter(jobSeconds * 1e6 / passes / files);
        state.counters["floor_us_per_file"] =
            benchmark::Counter(floorSeconds * 1e6 / passes / files);
    }
}

// Times the job and its floor pass after pass, each after `reset` has put the files back
// (untimed). Each of the three answers whether it did all it should.
void TimePasses(benchmark::State& state, int files, const std::function<bool()>& reset,
                const std::function<bool()>& job, const std::function<bool()>& floor) {
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!reset()) {
            state.SkipWithError("cannot put the files back");
            break;
        }
        const auto start = Clock::now();
        const bool done = job();
        const auto jobDone = Clock::now();
        if (!reset()) {
            state.SkipWithError("cannot put the files back");
            break;
        }
        const auto floorStart = Clock::now();
        const bool floored = floor();
        const auto floorDone = Clock::now();
        if (!done || !floored) {
            state.SkipWithError(!done ? "the job failed" : "the floor failed");
            break;
        }
        state.SetIterationTime(Seconds(start, jobDone));
        jobSeconds += Seconds(start, jobDone);
        floorSeconds += Seconds(floorStart, floorDone);
    }
    SetRatioCounters(state, jobSeconds, floorSeconds, files);
}

// N sets in a folder of their own: the bytes each starts from, and those the job should leave.
class SetFolder {
public:
    using Make = std::function<fixtures::Bytes(int number)>;

    SetFolder(int count, const Make& fresh, const Make& after) : m_folder(m_dir.Path().string()) {
        for (int i = 1; i <= count; ++i) {
            m_paths.push_back(m_dir.File(Numbered("set", i, ".sts")));
            m_fresh.push_back(fresh(i));
            m_after.push_back(after(i));
            m_bytes += static_cast<long>(m_fresh.back().size());
        }
    }

    // Puts the fresh sets back and flushes them, so that the next flush carries only what follows.
    bool RestoreAll() const {
        for (std::size_t i = 0; i < m_paths.size(); ++i) {
            if (!Restore(m_paths[i], m_fresh[i])) {
                return false;
            }
        }
        return m_folder.Flush();
    }

    // Empty when every set holds what the job should leave, else which one does not.
    std::string Unexpected() const {
        for (std::size_t i = 0; i < m_paths.size(); ++i) {
            if (fixtures::ReadFile(m_paths[i]) != m_after[i]) {
                return "set " + std::to_string(i + 1) + " is not as the job should leave it";
            }
        }
        return {};
    }

    const std::vector<std::string>& Paths() const { return m_paths; }
    // Set i as the job leaves it.
    const fixtures::Bytes& After(std::size_t i) const { return m_after[i]; }
    const FlushFolder& Folder() const { return m_folder; }
    long Bytes() const { return m_bytes; }

private:
    fixtures::TempDir m_dir;
    FlushFolder m_folder;
    std::vector<std::string> m_paths;
    std::vector<fixtures::Bytes> m_fresh;
    std::vector<fixtures::Bytes> m_after;
    long m_bytes = 0;
};

// The floor of a job that replaces every set of the folder with a new file: each set read, its
// new bytes written beside it, one flush, each renamed over its set, one flush.
bool ReplaceEach(const SetFolder& sets, std::vector<unsigned char>& bytes) {
    NewFilesFloor floor(NewFilesFloor::Replacing);
    for (std::size_t i = 0; i < sets.Paths().size(); ++i) {
        if (!bench::ReadFileOnce(sets.Paths()[i], bytes) ||
            !floor.Write(sets.Paths()[i], sets.After(i))) {
            return false;
        }
    }
    return floor.Commit(sets.Folder());
}

// --- Valdry: the batch over N sets -----------------------------------------------------------

// Zone 1's name in set number i: a path of a usual length, without "CW".
std::string ModifyZoneName(int number) {
    return "C:/Samples/Mono/" + Numbered("take", number, ".wav");
}

// A one-keygroup set of the template's shape with zone 1 named, and zone 2 named the same when
// `zone2Named` (the batch then keeps the length) or empty (the batch copies zone 1 into it).
fixtures::Bytes ModifySet(int number, bool zone2Named) {
    fixtures::SetBuilder builder;
    builder.AddKeygroup({ModifyZoneName(number), zone2Named ? ModifyZoneName(number) : "", "", ""},
                        fixtures::Bytes(94, 0));
    return builder.Build();
}

// Either set after a batch with the dialog's defaults and every switch on.
fixtures::Bytes ModifiedSet(int number) {
    fixtures::SetBuilder builder;
    bench::WithModifierDefaults(builder).AddKeygroup(
        {ModifyZoneName(number), ModifyZoneName(number), "", ""}, fixtures::Bytes(94, 0));
    return builder.Build();
}

// The batch over N sets, each pass next to the floor: rewriting each file in place when the
// batch keeps the length, else writing a new file beside each and renaming it over the set.
void ModifyBatch(benchmark::State& state, bool inPlace) {
    const int count = static_cast<int>(state.range(0));
    const SetFolder sets(
        count, [inPlace](int i) { return ModifySet(i, inPlace); }, ModifiedSet);
    const jobs::ModifierSettings settings;  // the dialog's defaults, every switch on
    const auto job = [&] {
        return jobs::RunBatch(sets.Paths(), settings).result == jobs::BatchOutcome::Completed;
    };
    // The floor is only the floor of this job if the job does what it should to every file.
    if (!sets.RestoreAll() || !job()) {
        state.SkipWithError("the batch did not complete");
        return;
    }
    if (const std::string unexpected = sets.Unexpected(); !unexpected.empty()) {
        state.SkipWithError(unexpected.c_str());
        return;
    }
    std::vector<unsigned char> bytes;
    TimePasses(
        state, count, [&] { return sets.RestoreAll(); }, job,
        [&] {
            if (!inPlace) {
                return ReplaceEach(sets, bytes);
            }
            for (const std::string& path : sets.Paths()) {
                if (!bench::RewriteInPlace(path, bytes)) {
                    return false;
                }
            }
            return sets.Folder().Flush();
        });
    state.counters["set_bytes"] = static_cast<double>(sets.Bytes()) / count;
}

void BM_ModifyInPlace(benchmark::State& state) {
    ModifyBatch(state, true);
}

void BM_ModifyCopyZone(benchmark::State& state) {
    ModifyBatch(state, false);
}

// --- Relink: N sets whose paths all get longer -------------------------------------------------

// A one-keygroup set whose zones 1 and 2 name take i under root.
fixtures::Bytes RelinkSet(int number, const std::string& root) {
    const std::string path = root + "/Mono/" + Numbered("take", number, ".wav");
    fixtures::SetBuilder builder;
    builder.AddKeygroup({path, path, "", ""}, fixtures::Bytes(94, 0));
    return builder.Build();
}

void BM_RelinkSets(benchmark::State& state) {
    static const std::string kFrom = "C:/Samples";
    static const std::string kTo = "D:/Library/Samples";
    const int count = static_cast<int>(state.range(0));
    const SetFolder sets(
        count, [](int i) { return RelinkSet(i, kFrom); }, [](int i) { return RelinkSet(i, kTo); });
    const auto job = [&] {
        const jobs::RelinkRun run = jobs::RelinkSets(sets.Paths(), kFrom, kTo);
        return run.batch.flushed && run.sets.size() == sets.Paths().size() &&
               std::all_of(run.sets.begin(), run.sets.end(), [](const jobs::RelinkOutcome& set) {
                   return set.Done() && set.changes.size() == 2;
               });
    };
    if (!sets.RestoreAll() || !job()) {
        state.SkipWithError("the relink did not complete");
        return;
    }
    if (const std::string unexpected = sets.Unexpected(); !unexpected.empty()) {
        state.SkipWithError(unexpected.c_str());
        return;
    }
    std::vector<unsigned char> bytes;
    TimePasses(
        state, count, [&] { return sets.RestoreAll(); }, job,
        [&] { return ReplaceEach(sets, bytes); });
    state.counters["set_bytes"] = static_cast<double>(sets.Bytes()) / count;
    if (state.error_occurred()) {
        return;
    }
    // The command and the script, each as a process of its own over the same sets, in one pass
    // after the timed ones; each must leave the sets as the job does.
    const std::string folder = sets.Folder().Path();
    const std::string relink = std::string("'") + STSKIT_PATH + "' relink --from '" + kFrom +
                               "' --to '" + kTo + "' set*.sts";
    const std::string script = std::string("python3 '") + STSKIT_RELINK_SCRIPT + "' ";
    const std::string arguments = "'" + kFrom + "' '" + kTo + "' set*.sts";
    double seconds[3] = {};
    const std::string commands[3] = {relink, script + arguments, script + "--sync " + arguments};
    for (int i = 0; i < 3; ++i) {
        if (!sets.RestoreAll()) {
            state.SkipWithError("cannot put the files back");
            return;
        }
        const auto start = Clock::now();
        const bool done = RunInFolder(folder, commands[i]);
        seconds[i] = Seconds(start, Clock::now());
        if (const std::string unexpected = sets.Unexpected(); !done || !unexpected.empty()) {
            state.SkipWithError(i == 0 ? "stskit relink did not leave the sets as the job does"
                                       : "the script did not leave the sets as the job does");
            return;
        }
    }
    state.counters["stskit_ms"] = seconds[0] * 1e3;
    state.counters["script_ms"] = seconds[1] * 1e3;
    state.counters["script_sync_ms"] = seconds[2] * 1e3;
    state.counters["stskit_over_script_sync"] = seconds[0] / seconds[2];
}

// --- Corvane: the conversion of N wave paths ---------------------------------------------------

// The sampler name code of a file name made of capital letters and digits only.
fixtures::Bytes NameCodes(const std::string& name) {
    fixtures::Bytes codes(static_cast<std::size_t>(sts::kSetNameLength), sts::kNameCodeBlank);
    for (std::size_t i = 0; i < name.size() && i < codes.size(); ++i) {
        const char c = name[i];
        codes[i] = c >= '0' && c <= '9'
                       ? static_cast<std::uint8_t>(c - '0')
                       : static_cast<std::uint8_t>(c - 'A' + sts::kNameCodeFirstLetter);
    }
    return codes;
}

class WaveFolder {
public:
    explicit WaveFolder(int count)
        : m_template(fixtures::MakeTemplate()), m_folder(m_dir.Path().string()) {
        if (!fixtures::WriteFile(m_dir.File(jobs::kTemplateName), m_template)) {
            m_error = "cannot write the template";
            return;
        }
        for (int i = 1; i <= count; ++i) {
            m_waves.push_back(m_dir.File(Numbered("wave", i, ".wav")));
            m_sets.push_back(m_dir.File(Numbered("wave", i, ".sts")));
            m_expected.push_back(Expected(i));
        }
        if (!jobs::FailureTexts(jobs::ConvertWaves(m_waves, StartupDir())).empty()) {
            m_error = "the conversion reported a failure";
            return;
        }
        for (std::size_t i = 0; i < m_sets.size(); ++i) {
            if (fixtures::ReadFile(m_sets[i]) != m_expected[i]) {
                m_error =
                    "set " + std::to_string(i + 1) + " is not as the conversion should make it";
                return;
            }
        }
    }

    std::string StartupDir() const { return m_dir.Path().string(); }
    std::string TemplatePath() const { return m_dir.File(jobs::kTemplateName); }
    const std::vector<std::string>& Waves() const { return m_waves; }
    const std::vector<std::string>& Sets() const { return m_sets; }
    // Set i as the conversion makes it.
    const fixtures::Bytes& Expected(std::size_t i) const { return m_expected[i]; }
    const FlushFolder& Folder() const { return m_folder; }
    const std::string& Error() const { return m_error; }

    // Removes every set and flushes the removal, so that the next flush carries only what
    // follows.
    bool RemoveSets() const {
        RemoveAll(m_sets);
        return m_folder.Flush();
    }

private:
    // The template with both zone names replaced by wave i's path and SetName "WAVE0000i".
    fixtures::Bytes Expected(int number) const {
        const std::string& wave = m_waves[static_cast<std::size_t>(number - 1)];
        fixtures::Bytes set(m_template.begin(), m_template.begin() + sts::kTemplateZone1);
        const fixtures::Bytes codes = NameCodes(Numbered("WAVE", number, ""));
        std::copy(codes.begin(), codes.end(), set.begin() + sts::kSetNameOffset);
        for (long zone : {sts::kTemplateZone1, sts::kTemplateZone2}) {
            set.push_back(static_cast<std::uint8_t>(wave.size()));
            set.insert(set.end(), m_template.begin() + zone + sts::kNameLengthBytes,
                       m_template.begin() + zone + sts::kZoneEntryHeader);
            set.insert(set.end(), wave.begin(), wave.end());
        }
        set.insert(set.end(), m_template.begin() + sts::kTemplateRestOffset,
                   m_template.begin() + sts::kTemplateLength);
        return set;
    }

    fixtures::TempDir m_dir;
    fixtures::Bytes m_template;
    FlushFolder m_folder;
    std::vector<std::string> m_waves;
    std::vector<std::string> m_sets;
    std::vector<fixtures::Bytes> m_expected;
    std::string m_error;
};

void BM_ConvertWaves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const WaveFolder folder(count);
    if (!folder.Error().empty()) {
        state.SkipWithError(folder.Error().c_str());
        return;
    }
    std::vector<unsigned char> bytes;
    const std::string startupDir = folder.StartupDir();
    const std::string templatePath = folder.TemplatePath();
    TimePasses(
        state, count, [&] { return folder.RemoveSets(); },
        [&] { return jobs::FailureTexts(jobs::ConvertWaves(folder.Waves(), startupDir)).empty(); },
        [&] {
            NewFilesFloor floor(NewFilesFloor::OnlyNew);
            for (std::size_t i = 0; i < folder.Sets().size(); ++i) {
                if (!bench::ReadFileOnce(templatePath, bytes) ||
                    !floor.Write(folder.Sets()[i], folder.Expected(i))) {
                    return false;
                }
            }
            return floor.Commit(folder.Folder());
        });
}

// --- Mellish: K paths into the K empty keygroups of one set ------------------------------------

constexpr std::size_t kAdderPathLength = 240;
constexpr std::size_t kAdderTailLength = 514;

// The path stored into keygroup k: exactly kAdderPathLength bytes, one "C", no "CW".
std::string AdderPath(int keygroup) {
    std::string path = "C:/Samples/Adder/take" + std::to_string(keygroup) + "/";
    const std::string padding = "long-folder-name/";
    while (path.size() + 4 < kAdderPathLength) {
        path += padding[path.size() % padding.size()];
    }
    path.resize(kAdderPathLength - 4);
    return path + ".wav";
}

// A set of `keygroups` keygroups of which the first `filled` hold their path in zones 1 and 2
// and TailFlag 0x01, as the adder leaves them.
fixtures::SetBuilder AdderSet(int keygroups, int filled) {
    return bench::AdderSet(keygroups, filled, kAdderTailLength, AdderPath);
}

class AdderSetFile {
public:
    explicit AdderSetFile(int keygroups)
        : m_path(m_dir.File("add.sts")), m_folder(m_dir.Path().string()) {
        m_fresh = AdderSet(keygroups, 0).Build();
        m_filled = AdderSet(keygroups, keygroups).Build();
        for (int k = 1; k <= keygroups; ++k) {
            m_waves.push_back(AdderPath(k));
        }
        if (!fixtures::WriteFile(m_path, m_fresh)) {
            m_error = "cannot write the set";
            return;
        }
        if (jobs::AddSamples(m_path, m_waves).result != jobs::AddOutcome::Completed) {
            m_error = "the adder did not complete";
            return;
        }
        // The floor writes the filled set, and is this job's floor only if the job leaves exactly
        // that behind.
        if (fixtures::ReadFile(m_path) != m_filled) {
            m_error = "the filled set differs from the expected bytes";
        }
    }

    // Writes the empty set back and flushes it, so that the next flush carries only what follows.
    bool PutBack() const { return fixtures::WriteFile(m_path, m_fresh) && m_folder.Flush(); }

    const std::string& Path() const { return m_path; }
    const fixtures::Bytes& Filled() const { return m_filled; }
    const std::vector<std::string>& Waves() const { return m_waves; }
    const FlushFolder& Folder() const { return m_folder; }
    const std::string& Error() const { return m_error; }

private:
    fixtures::TempDir m_dir;
    std::string m_path;
    FlushFolder m_folder;
    fixtures::Bytes m_fresh;
    fixtures::Bytes m_filled;
    std::vector<std::string> m_waves;
    std::string m_error;
};

void BM_AddSamples(benchmark::State& state) {
    const int keygroups = static_cast<int>(state.range(0));
    const AdderSetFile set(keygroups);
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return;
    }
    std::vector<unsigned char> bytes;
    TimePasses(
        state, 0, [&] { return set.PutBack(); },
        [&] {
            return jobs::AddSamples(set.Path(), set.Waves()).result == jobs::AddOutcome::Completed;
        },
        [&] {
            NewFilesFloor floor(NewFilesFloor::Replacing);
            return bench::ReadFileOnce(set.Path(), bytes) &&
                   floor.Write(set.Path(), set.Filled()) && floor.Commit(set.Folder());
        });
    state.counters["set_bytes"] = static_cast<double>(set.Filled().size());
}

// --- Collect: N sets and the two waves each names, into a folder of their own -------------------

// A RIFF/WAVE file of 16-bit mono samples at 44.1 kHz: `frames` frames of a ramp from `first`.
fixtures::Bytes WaveFile(int frames, int first) {
    fixtures::Bytes bytes;
    const auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto number = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(frames) * 2;
    text("RIFF");
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);  // PCM
    number(1, 2);  // one channel
    number(44100, 4);
    number(44100 * 2, 4);  // bytes a second
    number(2, 2);          // bytes a frame
    number(16, 2);         // bits a sample
    text("data");
    number(dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        number(static_cast<std::uint16_t>(first + i * 64), 2);
    }
    return bytes;
}

constexpr int kCollectFrames = 1000;  // 2044-byte waves

class CollectFolders {
public:
    explicit CollectFolders(int count)
        : m_out(m_dir.File("out")),
          m_samples(m_dir.File("out/samples")),
          m_folder(m_dir.Path().string()) {
        std::error_code error;
        std::filesystem::create_directories(m_dir.File("sets"), error);
        std::filesystem::create_directories(m_dir.File("waves"), error);
        std::filesystem::create_directories(m_samples, error);
        if (error) {
            m_error = "cannot make the folders";
            return;
        }
        for (int i = 1; i <= count; ++i) {
            Entry entry;
            entry.set = m_dir.File("sets/" + Numbered("set", i, ".sts"));
            entry.copiedSet = m_out + "/" + Numbered("set", i, ".sts");
            std::array<std::string, 4> copiedNames;
            for (int w = 0; w < 2; ++w) {
                const std::string name = Numbered("wave", i, w == 0 ? "a.wav" : "b.wav");
                entry.waves[w] = m_dir.File("waves/" + name);
                entry.copies[w] = m_samples + "/" + name;
                entry.waveBytes[w] = WaveFile(kCollectFrames, i * 2 + w);
                copiedNames[w] = entry.copies[w];
                if (!fixtures::WriteFile(entry.waves[w], entry.waveBytes[w])) {
                    m_error = "cannot write the waves";
                    return;
                }
            }
            entry.copiedBytes = fixtures::SetBuilder().AddKeygroup(copiedNames).Build();
            if (!fixtures::WriteFile(entry.set,
                                     fixtures::SetBuilder()
                                         .AddKeygroup({entry.waves[0], entry.waves[1], "", ""})
                                         .Build())) {
                m_error = "cannot write the sets";
                return;
            }
            m_sets.push_back(entry.set);
            m_entries.push_back(std::move(entry));
        }
        // The floor is only the floor of this job if the job makes exactly what it writes.
        if (!RemoveCopies() || !Collect()) {
            m_error = "the collect did not complete";
            return;
        }
        for (std::size_t i = 0; i < m_entries.size() && m_error.empty(); ++i) {
            const Entry& entry = m_entries[i];
            if (fixtures::ReadFile(entry.copiedSet) != entry.copiedBytes ||
                fixtures::ReadFile(entry.copies[0]) != entry.waveBytes[0] ||
                fixtures::ReadFile(entry.copies[1]) != entry.waveBytes[1]) {
                m_error = "set " + std::to_string(i + 1) + " is not collected as it should be";
            }
        }
    }

    // The job: every set collected, with both its waves.
    bool Collect() const {
        jobs::CollectedSamples samples(m_out, m_out);
        const jobs::CollectRun run = jobs::CollectSets(m_sets, samples);
        return run.batch.flushed && run.sets.size() == m_sets.size() &&
               std::all_of(run.sets.begin(), run.sets.end(), [](const jobs::CollectOutcome& set) {
                   return set.Done() && set.waves.size() == 2;
               });
    }

    // The floor: each set and its waves read, the copies and the new set written without their
    // names, one flush, each linked in under its path, one flush.
    bool Floor() const {
        NewFilesFloor floor(NewFilesFloor::OnlyNew);
        for (const Entry& entry : m_entries) {
            if (!bench::ReadFileOnce(entry.set, m_bytes[0]) ||
                !bench::ReadFileOnce(entry.waves[0], m_bytes[1]) ||
                !bench::ReadFileOnce(entry.waves[1], m_bytes[2]) ||
                !floor.Write(entry.copies[0], m_bytes[1]) ||
                !floor.Write(entry.copies[1], m_bytes[2]) ||
                !floor.Write(entry.copiedSet, entry.copiedBytes)) {
                return false;
            }
        }
        return floor.Commit(m_folder);
    }

    // Removes every copy and copied set and flushes the removal, so that the next flush carries
    // only what follows.
    bool RemoveCopies() const {
        for (const Entry& entry : m_entries) {
            RemoveAll({entry.copiedSet, entry.copies[0], entry.copies[1]});
        }
        return m_folder.Flush();
    }

    // `cp -r` of the sets' folder and the waves' folder into a folder of its own, then one flush.
    bool CopyWithCp() const {
        return RunInFolder(m_dir.Path().string(), "mkdir cp-copy && cp -r sets waves cp-copy") &&
               m_folder.Flush();
    }
    bool RemoveCpCopy() const {
        std::error_code error;
        std::filesystem::remove_all(m_dir.File("cp-copy"), error);
        return !error && m_folder.Flush();
    }

    const std::string& Error() const { return m_error; }

private:
    struct Entry {
        std::string set;
        std::string copiedSet;
        std::array<std::string, 2> waves;
        std::array<std::string, 2> copies;
        std::array<fixtures::Bytes, 2> waveBytes;
        fixtures::Bytes copiedBytes;  // the set as the collect makes it
    };

    fixtures::TempDir m_dir;
    std::string m_out;
    std::string m_samples;
    FlushFolder m_folder;
    std::vector<std::string> m_sets;
    std::vector<Entry> m_entries;
    mutable std::array<std::vector<unsigned char>, 3> m_bytes;  // the floor's read buffers
    std::string m_error;
};

void BM_CollectSets(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const CollectFolders folders(count);
    if (!folders.Error().empty()) {
        state.SkipWithError(folders.Error().c_str());
        return;
    }
    TimePasses(
        state, count, [&] { return folders.RemoveCopies(); }, [&] { return folders.Collect(); },
        [&] { return folders.Floor(); });
    if (state.error_occurred()) {
        return;
    }
    // `cp -r` of the same files and one flush, in the same passes' manner: after the flushed
    // removal of the last copy, into a folder that holds none of them.
    double cpSeconds = 0;
    for (int pass = 0; pass < 3; ++pass) {
        if (!folders.RemoveCopies() || !folders.RemoveCpCopy()) {
            state.SkipWithError("cannot remove the copies");
            return;
        }
        const auto start = Clock::now();
        const bool copied = folders.CopyWithCp();
        cpSeconds += Seconds(start, Clock::now());
        if (!copied) {
            state.SkipWithError("cp -r failed");
            return;
        }
    }
    if (!folders.RemoveCpCopy()) {
        state.SkipWithError("cannot remove the copies");
        return;
    }
    const double jobMs = state.counters["job_ms"];
    state.counters["cp_sync_ms"] = cpSeconds * 1e3 / 3;
    state.counters["job_over_cp_sync"] = jobMs / (cpSeconds * 1e3 / 3);
}

// A pass over 10000 files takes a few seconds; three passes keep the figure steady.
BENCHMARK(BM_ModifyInPlace)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyInPlace)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyCopyZone)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyCopyZone)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelinkSets)->Arg(1000)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelinkSets)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertWaves)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertWaves)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// A pass over 255 keygroups takes most of a second; a longer minimum time gives it a few passes.
BENCHMARK(BM_AddSamples)
    ->Arg(16)
    ->Arg(64)
    ->Arg(255)
    ->UseManualTime()
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectSets)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// The 100000-set batches, with --large: one pass each after the check, several minutes in all.
void RegisterLarge() {
    const std::pair<const char*, void (*)(benchmark::State&)> large[] = {
        {"BM_ModifyInPlace", BM_ModifyInPlace}, {"BM_ModifyCopyZone", BM_ModifyCopyZone},
        {"BM_RelinkSets", BM_RelinkSets},       {"BM_ConvertWaves", BM_ConvertWaves},
        {"BM_CollectSets", BM_CollectSets},
    };
    for (const auto& [name, function] : large) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(100000)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool large = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            large = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (large) {
        RegisterLarge();
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
