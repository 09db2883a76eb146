// Measures FindKeygroup for every keygroup 1 to 255 of a 300 KB set, against a floor of plain
// 64 KiB block reads (fread) of exactly the bytes those 255 scans cover: scan k covers bytes 0 to
// FindKeygroup(k). The job benchmark times the floor in the same run and prints "ratio".
//
// The set: an 80-byte header, the tag, 255 parameter records, then 255 keygroups whose four
// zones each hold a 248-byte path (one "C" per path, no "CW") and a 4-byte tail: 307,642 bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Floors.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Access.h"
#include "sts/File.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeygroups = 255;
constexpr std::size_t kNameLength = 248;
using bench::kBlockSize;
using bench::ReadPrefix;

// A sample path of exactly `length` bytes, unique per keygroup and zone.
std::string SamplePath(int keygroup, int zone, std::size_t length) {
    std::string path =
        "C:/Samples/Library/kg" + std::to_string(keygroup) + "/z" + std::to_string(zone) + "/";
    const std::string padding = "long-folder-name/";
    while (path.size() + 4 < length) {
        path += padding[path.size() % padding.size()];
    }
    path.resize(length - 4);
    return path + ".wav";
}

// The 255-keygroup set on disk, with the scan ends the builder expects.
class ScanSet {
public:
    ScanSet() : m_path(m_dir.File("scan.sts")) {
        fixtures::SetBuilder builder;
        for (int k = 1; k <= kKeygroups; ++k) {
            builder.AddKeygroup({SamplePath(k, 1, kNameLength), SamplePath(k, 2, kNameLength),
                                 SamplePath(k, 3, kNameLength), SamplePath(k, 4, kNameLength)});
        }
        const fixtures::Bytes bytes = builder.Build();
        m_length = static_cast<long>(bytes.size());
        for (int k = 1; k <= kKeygroups; ++k) {
            m_ends.push_back(builder.ZoneListOffset(k));
            m_covered += m_ends.back();
        }
        if (!fixtures::WriteFile(m_path, bytes)) {
            m_error = "cannot write " + m_path;
            return;
        }
        // The floor is only a floor of this job if the library stops exactly where expected.
        sts::File file = sts::File::Open(m_path, "rb");
        for (int k = 1; file && k <= kKeygroups; ++k) {
            if (sts::FindKeygroup(file.get(), k) != m_ends[static_cast<std::size_t>(k - 1)]) {
                m_error = "FindKeygroup(" + std::to_string(k) + ") is not the builder's offset";
                return;
            }
        }
    }

    const std::string& Path() const { return m_path; }
    const std::vector<long>& Ends() const { return m_ends; }
    long Covered() const { return m_covered; }
    long Length() const { return m_length; }
    const std::string& Error() const { return m_error; }

private:
    fixtures::TempDir m_dir;
    std::string m_path;
    std::vector<long> m_ends;
    long m_covered = 0;
    long m_length = 0;
    std::string m_error;
};

const ScanSet& TheScanSet() {
    static const ScanSet set;
    return set;
}

// Fails the benchmark when the set is not as expected; true when it may run.
bool Ready(benchmark::State& state, const ScanSet& set, const sts::File& file) {
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return false;
    }
    if (!file) {
        state.SkipWithError("cannot open the set");
        return false;
    }
    return true;
}

void SetSizeCounters(benchmark::State& state, const ScanSet& set) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * set.Covered());
    state.counters["file_KiB"] = static_cast<double>(set.Length()) / 1024.0;
    state.counters["covered_MiB"] = static_cast<double>(set.Covered()) / (1024.0 * 1024.0);
}

void BM_FindKeygroupAll(benchmark::State& state) {
    const ScanSet& set = TheScanSet();
    sts::File file = sts::File::Open(set.Path(), "rb");
    if (!Ready(state, set, file)) {
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = Clock::now();
        long sum = 0;
        for (int k = 1; k <= kKeygroups; ++k) {
            sum += sts::FindKeygroup(file.get(), k);
        }
        const auto scanned = Clock::now();
        long read = 0;
        for (long end : set.Ends()) {
            read += ReadPrefix(file.get(), end, block.data());
        }
        const auto done = Clock::now();
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(read);
        const double job = std::chrono::duration<double>(scanned - start).count();
        state.SetIterationTime(job);
        jobSeconds += job;
        floorSeconds += std::chrono::duration<double>(done - scanned).count();
    }
    SetSizeCounters(state, set);
    state.counters["floor_ms"] =
        benchmark::Counter(floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
}
BENCHMARK(BM_FindKeygroupAll)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor on its own, for a second look at the figure that the ratio above divides by.
void BM_FindKeygroupAll_Floor(benchmark::State& state) {
    const ScanSet& set = TheScanSet();
    sts::File file = sts::File::Open(set.Path(), "rb");
    if (!Ready(state, set, file)) {
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    for ([[maybe_unused]] auto _ : state) {
        long read = 0;
        for (long end : set.Ends()) {
            read += ReadPrefix(file.get(), end, block.data());
        }
        benchmark::DoNotOptimize(read);
    }
    SetSizeCounters(state, set);
}
BENCHMARK(BM_FindKeygroupAll_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
