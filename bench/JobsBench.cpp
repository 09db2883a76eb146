// Measures the three programs' jobs end to end, each next to its input/output floor timed in the
// same run; "ratio" is the job's time over the floor's.
//
// BM_ModifyBatch/N: RunBatch with every switch on over N one-keygroup sets whose zone 1 is named
// and zone 2 empty, so every file gets its zone 2 name inserted. Floor: copying the same N files
// (open, read all, create the copy, write all, close). The sets are put back untimed before each
// pass, and the copies removed.
//
// BM_ConvertWaves/N: ConvertWaves over N wave paths in one folder, with no set file there yet.
// Floor: N copies of the template into new files at the same set paths (open the template, read
// its 542 bytes, create the copy, write, close). The sets are removed untimed before each pass.
//
// BM_AddSamples/K: AddSamples with K paths into a set of K empty keygroups (K = 255 is about
// 300 KB when full). Floor: plain 64 KiB block reads of every byte the job's design must scan,
// counted as in FillKeygroupsBench.cpp (one scan per keygroup tested, one per WriteZoneName and
// SetTailFlag, each inserted tail twice), plus the one scan per keygroup of the batch's
// CountEmptyKeygroups on the fresh set.
//
// The figure to read is "ratio"; "us_per_file" and "floor_us_per_file" show how the first two
// scale with the number of files, and the Time column of BM_AddSamples is the job's own time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Floors.h"
#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "sts/Layout.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::kBlockSize;
using bench::ReadPrefix;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A file name with a zero-padded number, so the folder lists in creation order.
std::string Numbered(const char* stem, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%05d%s", stem, number, extension);
    return name;
}

// The floor of a copy: open, read everything, create the copy, write everything, close both.
bool CopyFile(const std::string& from, const std::string& to, std::vector<unsigned char>& block) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool copied = out != nullptr;
    while (copied) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got == 0) {
            break;
        }
        copied = std::fwrite(block.data(), 1, got, out) == got;
    }
    if (out != nullptr) {
        copied = std::fclose(out) == 0 && copied;
    }
    std::fclose(in);
    return copied;
}

// Puts fresh bytes back over a file the job has changed, without emptying it first.
bool Restore(const std::string& path, const fixtures::Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        return fixtures::WriteFile(path, bytes);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    std::filesystem::resize_file(path, bytes.size(), error);
    return written && !error;
}

void RemoveAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::remove(path.c_str());
    }
}

void SetRatioCounters(benchmark::State& state, double jobSeconds, double floorSeconds, int files) {
    const double passes = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1e3 / passes);
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
    if (files > 0) {
        state.counters["us_per_file"] = benchmark::Counter(jobSeconds * 1e6 / passes / files);
        state.counters["floor_us_per_file"] =
            benchmark::Counter(floorSeconds * 1e6 / passes / files);
    }
}

// --- Valdry: the batch over N sets -----------------------------------------------------------

// Zone 1's name in set number i: a path of a usual length, without "CW".
std::string ModifyZoneName(int number) {
    return "C:/Samples/Mono/" + Numbered("take", number, ".wav");
}

// A one-keygroup set of the template's shape with zone 1 named and zone 2 empty.
fixtures::SetBuilder ModifySet(int number) {
    fixtures::SetBuilder builder;
    builder.AddKeygroup({ModifyZoneName(number), "", "", ""}, fixtures::Bytes(94, 0));
    return builder;
}

// The same set after a batch with the dialog's defaults and every switch on.
fixtures::Bytes ModifiedSet(int number) {
    fixtures::SetBuilder builder;
    bench::WithModifierDefaults(builder).AddKeygroup(
        {ModifyZoneName(number), ModifyZoneName(number), "", ""}, fixtures::Bytes(94, 0));
    return builder.Build();
}

class ModifySets {
public:
    explicit ModifySets(int count) {
        std::filesystem::create_directory(m_dir.Path() / "copies");
        for (int i = 1; i <= count; ++i) {
            m_paths.push_back(m_dir.File(Numbered("set", i, ".sts")));
            m_copies.push_back(m_dir.File("copies/" + Numbered("set", i, ".sts")));
            m_fresh.push_back(ModifySet(i).Build());
            m_bytes += static_cast<long>(m_fresh.back().size());
        }
        if (!RestoreAll()) {
            m_error = "cannot write the sets";
            return;
        }
        // The floor is only the floor of this job if the job does what it should to every file.
        if (jobs::RunBatch(m_paths, m_settings).result != jobs::BatchOutcome::Completed) {
            m_error = "the batch did not complete";
            return;
        }
        for (int i = 1; i <= count; ++i) {
            if (fixtures::ReadFile(m_paths[static_cast<std::size_t>(i - 1)]) != ModifiedSet(i)) {
                m_error = "set " + std::to_string(i) + " is not as the batch should leave it";
                return;
            }
        }
    }

    bool RestoreAll() const {
        for (std::size_t i = 0; i < m_paths.size(); ++i) {
            if (!Restore(m_paths[i], m_fresh[i])) {
                return false;
            }
        }
        RemoveAll(m_copies);
        return true;
    }

    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::vector<std::string>& Copies() const { return m_copies; }
    const jobs::ModifierSettings& Settings() const { return m_settings; }
    long Bytes() const { return m_bytes; }
    const std::string& Error() const { return m_error; }

private:
    fixtures::TempDir m_dir;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_copies;
    std::vector<fixtures::Bytes> m_fresh;
    jobs::ModifierSettings m_settings;  // the dialog's defaults, every switch on
    long m_bytes = 0;
    std::string m_error;
};

void BM_ModifyBatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ModifySets sets(count);
    if (!sets.Error().empty()) {
        state.SkipWithError(sets.Error().c_str());
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!sets.RestoreAll()) {
            state.SkipWithError("cannot put the sets back");
            break;
        }
        const auto start = Clock::now();
        const jobs::BatchOutcome outcome = jobs::RunBatch(sets.Paths(), sets.Settings());
        const auto done = Clock::now();
        bool copied = true;
        for (std::size_t i = 0; copied && i < sets.Paths().size(); ++i) {
            copied = CopyFile(sets.Paths()[i], sets.Copies()[i], block);
        }
        const auto copiedAt = Clock::now();
        if (outcome.result != jobs::BatchOutcome::Completed || !copied) {
            state.SkipWithError("the batch or the copy failed");
            break;
        }
        state.SetIterationTime(Seconds(start, done));
        jobSeconds += Seconds(start, done);
        floorSeconds += Seconds(done, copiedAt);
    }
    state.counters["set_bytes"] = static_cast<double>(sets.Bytes()) / count;
    SetRatioCounters(state, jobSeconds, floorSeconds, count);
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
    explicit WaveFolder(int count) : m_template(fixtures::MakeTemplate()) {
        if (!fixtures::WriteFile(m_dir.File(jobs::kTemplateName), m_template)) {
            m_error = "cannot write the template";
            return;
        }
        for (int i = 1; i <= count; ++i) {
            m_waves.push_back(m_dir.File(Numbered("wave", i, ".wav")));
            m_sets.push_back(m_dir.File(Numbered("wave", i, ".sts")));
        }
        if (!jobs::FailureTexts(jobs::ConvertWaves(m_waves, StartupDir())).empty()) {
            m_error = "the conversion reported a failure";
            return;
        }
        for (int i = 1; i <= count; ++i) {
            if (fixtures::ReadFile(m_sets[static_cast<std::size_t>(i - 1)]) != Expected(i)) {
                m_error = "set " + std::to_string(i) + " is not as the conversion should make it";
                return;
            }
        }
    }

    std::string StartupDir() const { return m_dir.Path().string(); }
    std::string TemplatePath() const { return m_dir.File(jobs::kTemplateName); }
    const std::vector<std::string>& Waves() const { return m_waves; }
    const std::vector<std::string>& Sets() const { return m_sets; }
    const std::string& Error() const { return m_error; }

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
    std::vector<std::string> m_waves;
    std::vector<std::string> m_sets;
    std::string m_error;
};

void BM_ConvertWaves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const WaveFolder folder(count);
    if (!folder.Error().empty()) {
        state.SkipWithError(folder.Error().c_str());
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    const std::string startupDir = folder.StartupDir();
    const std::string templatePath = folder.TemplatePath();
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        RemoveAll(folder.Sets());
        const auto start = Clock::now();
        const std::vector<std::string> texts =
            jobs::FailureTexts(jobs::ConvertWaves(folder.Waves(), startupDir));
        const auto done = Clock::now();
        RemoveAll(folder.Sets());
        const auto copyStart = Clock::now();
        bool copied = true;
        for (std::size_t i = 0; copied && i < folder.Sets().size(); ++i) {
            copied = CopyFile(templatePath, folder.Sets()[i], block);
        }
        const auto copyDone = Clock::now();
        if (!texts.empty() || !copied) {
            state.SkipWithError("the conversion or the copy failed");
            break;
        }
        state.SetIterationTime(Seconds(start, done));
        jobSeconds += Seconds(start, done);
        floorSeconds += Seconds(copyStart, copyDone);
    }
    SetRatioCounters(state, jobSeconds, floorSeconds, count);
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
    explicit AdderSetFile(int keygroups) : m_path(m_dir.File("add.sts")) {
        m_fresh = AdderSet(keygroups, 0).Build();
        for (int k = 1; k <= keygroups; ++k) {
            m_waves.push_back(AdderPath(k));
        }
        Plan(keygroups);
        if (!fixtures::WriteFile(m_path, m_fresh)) {
            m_error = "cannot write the set";
            return;
        }
        if (jobs::AddSamples(m_path, m_waves).result != jobs::AddOutcome::Completed) {
            m_error = "the adder did not complete";
            return;
        }
        // The floor reads from the filled set, and counts this job's bytes only if the job
        // leaves exactly the filled set behind.
        if (fixtures::ReadFile(m_path) != AdderSet(keygroups, keygroups).Build()) {
            m_error = "the filled set differs from the expected bytes";
        }
    }

    const std::string& Path() const { return m_path; }
    const fixtures::Bytes& Fresh() const { return m_fresh; }
    const std::vector<std::string>& Waves() const { return m_waves; }
    const std::vector<long>& Reads() const { return m_reads; }
    long Moved() const { return m_moved; }
    const std::string& Error() const { return m_error; }

private:
    void Plan(int keygroups) {
        const long name = static_cast<long>(kAdderPathLength);
        // CountEmptyKeygroups on the fresh set: one scan per keygroup.
        const fixtures::SetBuilder fresh = AdderSet(keygroups, 0);
        for (int k = 1; k <= keygroups; ++k) {
            AddRead(fresh.ZoneListOffset(k));
        }
        for (int i = 1; i <= keygroups; ++i) {
            const fixtures::SetBuilder before = AdderSet(keygroups, i - 1);
            const long length = static_cast<long>(before.Build().size());
            // FindEmptyKeygroup tests keygroups 1 to i, each from one scan.
            for (int k = 1; k <= i; ++k) {
                AddRead(before.ZoneListOffset(k));
            }
            const long list = before.ZoneListOffset(i);
            // Zone 1: a scan, then the tail behind zone 1's ZoneData out and back.
            AddRead(list);
            AddRead(length - (list + sts::kZoneEntryHeader));
            AddRead(length - (list + sts::kZoneEntryHeader));
            // Zone 2: the file is one name longer; its name goes behind zone 2's ZoneData.
            const long zone2Tail = length + name - (list + 2 * sts::kZoneEntryHeader + name);
            AddRead(list);
            AddRead(zone2Tail);
            AddRead(zone2Tail);
            // SetTailFlag: one scan to the marker.
            AddRead(list);
        }
    }

    void AddRead(long bytes) {
        m_reads.push_back(bytes);
        m_moved += bytes;
    }

    fixtures::TempDir m_dir;
    std::string m_path;
    fixtures::Bytes m_fresh;
    std::vector<std::string> m_waves;
    std::vector<long> m_reads;
    long m_moved = 0;
    std::string m_error;
};

void BM_AddSamples(benchmark::State& state) {
    const int keygroups = static_cast<int>(state.range(0));
    const AdderSetFile set(keygroups);
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!fixtures::WriteFile(set.Path(), set.Fresh())) {
            state.SkipWithError("cannot write the fresh set");
            break;
        }
        const auto start = Clock::now();
        const jobs::AddOutcome outcome = jobs::AddSamples(set.Path(), set.Waves());
        const auto done = Clock::now();
        if (outcome.result != jobs::AddOutcome::Completed) {
            state.SkipWithError("the adder did not complete");
            break;
        }
        fixtures::FilePtr reader = fixtures::Open(set.Path(), "rb");
        const auto readStart = Clock::now();
        long read = 0;
        for (long count : set.Reads()) {
            read += ReadPrefix(reader.get(), count, block.data());
        }
        const auto readDone = Clock::now();
        benchmark::DoNotOptimize(read);
        state.SetIterationTime(Seconds(start, done));
        jobSeconds += Seconds(start, done);
        floorSeconds += Seconds(readStart, readDone);
    }
    state.counters["job_ms"] =
        benchmark::Counter(jobSeconds * 1e3 / static_cast<double>(state.iterations()));
    state.counters["floor_MiB"] = static_cast<double>(set.Moved()) / (1024.0 * 1024.0);
    SetRatioCounters(state, jobSeconds, floorSeconds, 0);
}

// A pass over 10000 files takes a few seconds; three passes keep the figure steady.
BENCHMARK(BM_ModifyBatch)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModifyBatch)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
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

}  // namespace
