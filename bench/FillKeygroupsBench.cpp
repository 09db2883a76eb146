// Measures filling all 255 empty keygroups of a set the way the sample adder does, on a fresh
// copy each iteration: per path FindEmptyKeygroup, WriteZoneName into zones 1 and 2, and
// SetTailFlag(k, 2, 3). The floor is plain 64 KiB block reads (fread) of the bytes that job must
// move: every keygroup test scans from byte 0 to its keygroup's marker (the library answers a
// keygroup's four zone tests from one scan, so one scan per keygroup tested), each WriteZoneName
// and SetTailFlag scans once to the marker, and each InsertText copies the tail out and back (its
// tail counted twice). The single bytes read and written (NameLength, count byte, the flag) are
// left out of the floor, and so is the adder's one CountEmptyKeygroups per batch. The job
// benchmark times the floor in the same run and prints "ratio".
//
// The set: an 80-byte header, the tag, 255 parameter records, then 255 empty keygroups whose
// tails are padded to 514 bytes. Before filling it holds 184,732 bytes; 255 paths of 240 bytes,
// stored twice each, bring it to 307,132 bytes (about 300 KB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Floors.h"
#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Access.h"
#include "sts/File.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeygroups = 255;
constexpr std::size_t kPathLength = 240;
constexpr std::size_t kTailLength = 514;
using bench::kBlockSize;
using bench::ReadPrefix;

// The path the adder stores into keygroup k: exactly kPathLength bytes, one "C", no "CW".
std::string SamplePath(int keygroup) {
    std::string path = "C:/Samples/Adder/take" + std::to_string(keygroup) + "/";
    const std::string padding = "long-folder-name/";
    while (path.size() + 4 < kPathLength) {
        path += padding[path.size() % padding.size()];
    }
    path.resize(kPathLength - 4);
    return path + ".wav";
}

// The set after the adder has filled keygroups 1 to `filled`; their TailFlag is 0x01.
fixtures::SetBuilder FilledSet(int filled) {
    return bench::AdderSet(kKeygroups, filled, kTailLength, SamplePath);
}

// The adder's loop over all 255 paths. Answers the keygroup it wrongly chose, or 0 when each
// path went into the keygroup of its number.
int FillAll(std::FILE* file, const std::vector<std::string>& paths) {
    int wrong = 0;
    for (int i = 1; i <= kKeygroups; ++i) {
        const int k = sts::FindEmptyKeygroup(file);
        const std::string& path = paths[static_cast<std::size_t>(i - 1)];
        sts::WriteZoneName(file, k, 1, path);
        sts::WriteZoneName(file, k, 2, path);
        sts::SetTailFlag(file, k, sts::kTailFlagPosition, sts::kTailModeSet);
        if (k != i && wrong == 0) {
            wrong = k == 0 ? -1 : k;
        }
    }
    return wrong;
}

class FillSet {
public:
    FillSet() : m_work(m_dir.File("fill.sts")) {
        m_fresh = FilledSet(0).Build();
        m_expected = FilledSet(kKeygroups).Build();
        for (int k = 1; k <= kKeygroups; ++k) {
            m_paths.push_back(SamplePath(k));
        }
        Plan();
        Check();
    }

    const std::string& Work() const { return m_work; }
    const fixtures::Bytes& Fresh() const { return m_fresh; }
    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::vector<long>& Reads() const { return m_reads; }
    long Moved() const { return m_moved; }
    long Scanned() const { return m_scanned; }
    const std::string& Error() const { return m_error; }
    long FreshLength() const { return static_cast<long>(m_fresh.size()); }
    long FilledLength() const { return static_cast<long>(m_expected.size()); }

private:
    // The reads of the floor, path by path: before path i keygroups 1 to i - 1 are filled.
    void Plan() {
        const long name = static_cast<long>(kPathLength);
        for (int i = 1; i <= kKeygroups; ++i) {
            const fixtures::SetBuilder before = FilledSet(i - 1);
            const long length = static_cast<long>(before.Build().size());
            // FindEmptyKeygroup tests keygroups 1 to i, each from one scan.
            for (int k = 1; k <= i; ++k) {
                AddScan(before.ZoneListOffset(k));
            }
            const long list = before.ZoneListOffset(i);
            m_markers.push_back(list);
            m_lengths.push_back(length);
            // Zone 1: a scan, then the tail behind zone 1's ZoneData out and back.
            AddScan(list);
            AddCopy(length - (list + sts::kZoneEntryHeader));
            // Zone 2: the file is one name longer; its name goes behind zone 2's ZoneData.
            AddScan(list);
            AddCopy(length + name - (list + 2 * sts::kZoneEntryHeader + name));
            // SetTailFlag: one scan to the marker.
            AddScan(list);
        }
    }

    void AddScan(long bytes) {
        m_reads.push_back(bytes);
        m_scanned += bytes;
        m_moved += bytes;
    }

    void AddCopy(long bytes) {
        m_reads.push_back(bytes);
        m_reads.push_back(bytes);
        m_moved += 2 * bytes;
    }

    // One run of the job, checked at every step: the floor counts the bytes of this job only if
    // the library finds what the plan expects, and the result must be the filled set.
    void Check() {
        if (!fixtures::WriteFile(m_work, m_fresh)) {
            m_error = "cannot write " + m_work;
            return;
        }
        sts::File file = sts::File::Open(m_work, "r+b");
        if (!file) {
            m_error = "cannot open " + m_work;
            return;
        }
        for (int i = 1; i <= kKeygroups; ++i) {
            const std::size_t at = static_cast<std::size_t>(i - 1);
            if (sts::FileLength(file.get()) != m_lengths[at] ||
                sts::FindKeygroup(file.get(), i) != m_markers[at]) {
                m_error = "the set before path " + std::to_string(i) + " is not as planned";
                return;
            }
            const int k = sts::FindEmptyKeygroup(file.get());
            if (k != i || sts::WriteZoneName(file.get(), k, 1, m_paths[at]) != 1 ||
                sts::WriteZoneName(file.get(), k, 2, m_paths[at]) != 1 ||
                sts::SetTailFlag(file.get(), k, sts::kTailFlagPosition, sts::kTailModeSet) != 1) {
                m_error = "filling keygroup " + std::to_string(i) + " failed";
                return;
            }
        }
        file.Close();
        if (fixtures::ReadFile(m_work) != m_expected) {
            m_error = "the filled set differs from the expected bytes";
        }
    }

    fixtures::TempDir m_dir;
    std::string m_work;
    fixtures::Bytes m_fresh;
    fixtures::Bytes m_expected;
    std::vector<std::string> m_paths;
    std::vector<long> m_markers;  // keygroup i's zone list before path i
    std::vector<long> m_lengths;  // the file length before path i
    std::vector<long> m_reads;
    long m_scanned = 0;
    long m_moved = 0;
    std::string m_error;
};

const FillSet& TheFillSet() {
    static const FillSet set;
    return set;
}

void SetSizeCounters(benchmark::State& state, const FillSet& set) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * set.Moved());
    state.counters["fresh_KiB"] = static_cast<double>(set.FreshLength()) / 1024.0;
    state.counters["filled_KiB"] = static_cast<double>(set.FilledLength()) / 1024.0;
    state.counters["scan_GiB"] = static_cast<double>(set.Scanned()) / (1024.0 * 1024.0 * 1024.0);
    state.counters["moved_GiB"] = static_cast<double>(set.Moved()) / (1024.0 * 1024.0 * 1024.0);
}

// Reads the floor's bytes from the filled set, which is at least as long as every read.
long ReadFloor(const FillSet& set, std::FILE* file, unsigned char* block) {
    long read = 0;
    for (long count : set.Reads()) {
        read += ReadPrefix(file, count, block);
    }
    return read;
}

void BM_FillEmptyKeygroups(benchmark::State& state) {
    const FillSet& set = TheFillSet();
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    double jobSeconds = 0;
    double floorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!fixtures::WriteFile(set.Work(), set.Fresh())) {
            state.SkipWithError("cannot write the fresh copy");
            break;
        }
        sts::File file = sts::File::Open(set.Work(), "r+b");
        if (!file) {
            state.SkipWithError("cannot open the fresh copy");
            break;
        }
        const auto start = Clock::now();
        const int wrong = FillAll(file.get(), set.Paths());
        const auto filled = Clock::now();
        file.Close();
        if (wrong != 0) {
            state.SkipWithError("a path went into the wrong keygroup");
            break;
        }
        sts::File reader = sts::File::Open(set.Work(), "rb");
        const auto readStart = Clock::now();
        benchmark::DoNotOptimize(ReadFloor(set, reader.get(), block.data()));
        const auto readDone = Clock::now();
        const double job = std::chrono::duration<double>(filled - start).count();
        state.SetIterationTime(job);
        jobSeconds += job;
        floorSeconds += std::chrono::duration<double>(readDone - readStart).count();
    }
    SetSizeCounters(state, set);
    state.counters["floor_ms"] =
        benchmark::Counter(floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
}
// One pass takes most of a second; a longer minimum time gives the ratio a few passes.
BENCHMARK(BM_FillEmptyKeygroups)->UseManualTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

// The floor on its own, for a second look at the figure that the ratio above divides by.
void BM_FillEmptyKeygroups_Floor(benchmark::State& state) {
    const FillSet& set = TheFillSet();
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return;
    }
    sts::File reader = sts::File::Open(set.Work(), "rb");
    if (!reader) {
        state.SkipWithError("cannot open the filled set");
        return;
    }
    std::vector<unsigned char> block(kBlockSize);
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(ReadFloor(set, reader.get(), block.data()));
    }
    SetSizeCounters(state, set);
}
BENCHMARK(BM_FillEmptyKeygroups_Floor)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace
