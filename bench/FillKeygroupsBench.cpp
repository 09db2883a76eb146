// Measures filling every empty keygroup of a set the way the sample adder does, against reading the
// set once and writing it once.
//
// The fill: the empty set read from its file (64 KiB freads into one buffer), a working copy made
// of it (sts::MemoryStream, as the runner makes one), the one-scan fill run on it (StreamFill: the
// count of empty keygroups, then one path into zones 1 and 2 of every keygroup and each TailFlag
// set), and the filled set written whole into a file (fwrite, closed; no flush, which is the
// commit's and is measured with the jobs). The floor: the same file read the same way, and the
// filled set's bytes written the same way. Both run in the same pass, and `ratio` is the fill's
// time over the floor's. `memory_ratio` leaves the files out: the fill on the working copy alone
// against copying the empty set's bytes into a new buffer once and the filled set's into another.
//
// The sets: an 80-byte header, the tag, one parameter record a keygroup, then the keygroups,
// empty, each with a tail of zero bytes; each path is 240 bytes, stored twice. 16, 64 and 255
// keygroups with 514-byte tails (about 300 KB when 255 are full), and 255 keygroups with tails of
// 4 KiB and 32 KiB (about 1.2 and 8.4 MB), to show the time growing with the set's bytes:
// `ns_per_KiB` is the fill's time over the filled set's size.
//
// The rescanning fill (sts::ReferenceFillKeygroups on the same working copy, every step scanning
// the set from its start), at 16, 64 and 255 keygroups, against the same floor, is what the fill
// used to cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Floors.h"
#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/KeygroupFill.h"
#include "sts/Stream.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::kBlockSize;

constexpr std::size_t kPathLength = 240;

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

// Reads a whole file in 64 KiB blocks into a new buffer of room for `expected` bytes; false when
// it cannot be read.
bool ReadSet(const std::string& path, std::size_t expected, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bytes = {};
    bytes.reserve(expected);
    unsigned char block[kBlockSize];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block) {
            break;
        }
    }
    const bool read = std::ferror(file) == 0;
    return std::fclose(file) == 0 && read;
}

// Writes bytes into the file at path, replacing what it held.
bool WriteSet(const std::string& path, const unsigned char* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

enum class Fill { OnePass, Rescanning };

// The fill on the working copy `copy` of a set; true when every path was placed, each into the
// keygroup of its number.
bool RunFill(Fill kind, sts::MemoryStream& copy, const std::vector<std::string>& paths) {
    sts::FillResult result;
    if (kind == Fill::OnePass) {
        sts::StreamFill fill(copy.get());
        if (!fill.Read() || fill.EmptyKeygroups() != static_cast<int>(paths.size())) {
            return false;
        }
        result = fill.Place(paths);
    } else {
        result = sts::ReferenceFillKeygroups(copy.get(), paths);
    }
    if (result.stop != sts::FillResult::AllPlaced || result.keygroups.size() != paths.size()) {
        return false;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (result.keygroups[i] != static_cast<int>(i) + 1) {
            return false;
        }
    }
    return true;
}

// The working copy's bytes where it holds them, or taken out into `taken`; null when it failed.
const std::vector<unsigned char>* Filled(sts::MemoryStream& copy,
                                         std::vector<unsigned char>& taken) {
    if (const std::vector<unsigned char>* bytes = copy.View()) {
        return bytes;
    }
    return copy.Take(taken) ? &taken : nullptr;
}

class FillCase {
public:
    FillCase(int keygroups, std::size_t tailLength)
        : m_in(m_dir.File("empty.sts")), m_out(m_dir.File("filled.sts")) {
        m_fresh = bench::AdderSet(keygroups, 0, tailLength, SamplePath).Build();
        m_expected = bench::AdderSet(keygroups, keygroups, tailLength, SamplePath).Build();
        for (int k = 1; k <= keygroups; ++k) {
            m_paths.push_back(SamplePath(k));
        }
        if (!fixtures::WriteFile(m_in, m_fresh)) {
            m_error = "cannot write " + m_in;
        }
    }

    const std::string& In() const { return m_in; }
    const std::string& Out() const { return m_out; }
    const std::vector<unsigned char>& Fresh() const { return m_fresh; }
    const std::vector<unsigned char>& Expected() const { return m_expected; }
    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::string& Error() const { return m_error; }

private:
    fixtures::TempDir m_dir;
    std::string m_in;
    std::string m_out;
    std::vector<unsigned char> m_fresh;
    std::vector<unsigned char> m_expected;
    std::vector<std::string> m_paths;
    std::string m_error;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void FillAgainstFloor(benchmark::State& state, Fill kind) {
    const FillCase set(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    if (!set.Error().empty()) {
        state.SkipWithError(set.Error().c_str());
        return;
    }
    std::vector<unsigned char> read;
    std::vector<unsigned char> taken;
    double fillSeconds = 0;
    double floorSeconds = 0;
    double memoryFillSeconds = 0;
    double memoryFloorSeconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The floor: read the set once, write the filled set once.
        const auto floorStart = Clock::now();
        const bool floorDone = ReadSet(set.In(), set.Fresh().size(), read) &&
                               WriteSet(set.Out(), set.Expected().data(), set.Expected().size());
        const auto floorEnd = Clock::now();
        // The fill, between the same read and write.
        const auto fillStart = Clock::now();
        bool filled = ReadSet(set.In(), set.Fresh().size(), read);
        const auto memoryStart = Clock::now();
        std::optional<sts::MemoryStream> copy;
        copy.emplace(std::move(read));
        filled = filled && RunFill(kind, *copy, set.Paths());
        const std::vector<unsigned char>* bytes = filled ? Filled(*copy, taken) : nullptr;
        const auto memoryEnd = Clock::now();
        filled = bytes != nullptr && WriteSet(set.Out(), bytes->data(), bytes->size());
        const auto fillEnd = Clock::now();
        // The in-memory floor: the empty set's bytes copied once into a new buffer (as into a
        // working copy), the filled set's once into another (as out of it).
        const auto copyStart = Clock::now();
        std::vector<unsigned char> readCopy(set.Fresh());
        benchmark::DoNotOptimize(readCopy.data());
        std::vector<unsigned char> writtenCopy(set.Expected());
        benchmark::DoNotOptimize(writtenCopy.data());
        const auto copyEnd = Clock::now();
        if (!floorDone || !filled || *bytes != set.Expected()) {
            state.SkipWithError("the fill or its floor failed, or the set is not filled right");
            return;
        }
        copy.reset();
        read.clear();
        state.SetIterationTime(Seconds(fillStart, fillEnd));
        fillSeconds += Seconds(fillStart, fillEnd);
        floorSeconds += Seconds(floorStart, floorEnd);
        memoryFillSeconds += Seconds(memoryStart, memoryEnd);
        memoryFloorSeconds += Seconds(copyStart, copyEnd);
    }
    const auto perPass = benchmark::Counter::kAvgIterations;
    state.counters["fill_us"] = benchmark::Counter(fillSeconds * 1e6, perPass);
    state.counters["floor_us"] = benchmark::Counter(floorSeconds * 1e6, perPass);
    state.counters["ratio"] = floorSeconds > 0 ? fillSeconds / floorSeconds : 0;
    state.counters["memory_fill_us"] = benchmark::Counter(memoryFillSeconds * 1e6, perPass);
    state.counters["memory_floor_us"] = benchmark::Counter(memoryFloorSeconds * 1e6, perPass);
    state.counters["memory_ratio"] =
        memoryFloorSeconds > 0 ? memoryFillSeconds / memoryFloorSeconds : 0;
    state.counters["filled_KiB"] = static_cast<double>(set.Expected().size()) / 1024.0;
    state.counters["ns_per_KiB"] = benchmark::Counter(
        fillSeconds * 1e9 / (static_cast<double>(set.Expected().size()) / 1024.0), perPass);
}

void BM_FillKeygroups(benchmark::State& state) {
    FillAgainstFloor(state, Fill::OnePass);
}
BENCHMARK(BM_FillKeygroups)
    ->ArgNames({"keygroups", "tail"})
    ->Args({16, 514})
    ->Args({64, 514})
    ->Args({255, 514})
    ->Args({255, 4096})
    ->Args({255, 32768})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);

// What the fill cost when every step rescanned the set; a pass at 255 keygroups takes about a
// tenth of a second.
void BM_FillKeygroups_Rescanning(benchmark::State& state) {
    FillAgainstFloor(state, Fill::Rescanning);
}
BENCHMARK(BM_FillKeygroups_Rescanning)
    ->ArgNames({"keygroups", "tail"})
    ->Args({16, 514})
    ->Args({64, 514})
    ->Args({255, 514})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
