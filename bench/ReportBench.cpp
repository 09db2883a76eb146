// The time and peak memory of stskit's reports over many sets: `info --json`, `paths --json` and
// `check`, at 1,000 and 100,000 sets, each next to its floor.
//
// Each run is a child process of the built stskit, its output sent to a file, timed from start to
// exit and measured by wait4, which reports the peak resident set of that child alone. The floor
// does in this process what no report can do without: each set opened and read whole once, and
// the same number of bytes the report wrote written once to a file, with plain system calls; for
// `paths` and `check`, which tell whether each zone's wave is there, also one look (stat) at each
// path a set names. Every figure is the best of three runs, so that the sets are in the page cache
// for each.
//
// Usage: report_bench [STSKIT] [COUNT...]; without arguments the stskit built beside it and the
// counts 1000 and 100000.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Floors.h"
#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Access.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string SetName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "s%06d.sts", number);
    return name;
}

// Four keygroups, as a small kit: the first two name a wave in zones 1 and 2, the others are
// empty. Every tenth set names a wave that is not there, which `check` reports.
fixtures::Bytes KitSet(int number) {
    const auto path = [number](int keygroup) {
        if (keygroup == 2 && number % 10 == 0) {
            return "waves/gone" + std::to_string(number) + ".wav";
        }
        return std::string(keygroup == 1 ? "waves/kick.wav" : "waves/snare.wav");
    };
    return bench::AdderSet(4, 2, 94, path).Build();
}

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    long long outputBytes = 0;
    std::string error;
};

// Runs stskit with args in dir, its standard output into dir/out, and waits for it.
Run RunStskit(const std::string& stskit, const std::string& dir, std::vector<std::string> args,
              int expectedStatus) {
    Run run;
    args.insert(args.begin(), stskit);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string out = dir + "/out";
    std::fflush(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        run.error = "cannot start a process";
        return run;
    }
    if (child == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (chdir(dir.c_str()) != 0 || fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = wait4(child, &status, 0, &usage) == child;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
        run.error = "stskit " + args[1] + " ended with " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return run;
    }
    struct stat info {};
    if (::stat(out.c_str(), &info) != 0 || info.st_size == 0) {
        run.error = "stskit " + args[1] + " wrote nothing";
        return run;
    }
    run.peakKiB = usage.ru_maxrss;  // KiB on Linux
    run.outputBytes = info.st_size;
    run.ok = true;
    return run;
}

// Each set read whole once, optionally one stat of each path it names, then `bytes` written to
// dir/floor once, in 64 KiB blocks.
double Floor(const std::string& dir, const std::vector<std::string>& sets, bool lookAtWaves,
             long long bytes) {
    const Clock::time_point start = Clock::now();
    std::vector<unsigned char> content;
    for (const std::string& set : sets) {
        std::string path = dir;
        path.append("/").append(set);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !bench::ReadWhole(fd, content)) {
            std::fprintf(stderr, "floor: cannot read %s\n", set.c_str());
            std::exit(1);
        }
        ::close(fd);
        if (lookAtWaves) {
            std::set<std::string> paths;
            for (const sts::NamedZone& zone : sts::ReadZoneNames(content.data(), content.size())) {
                paths.insert(zone.name);
            }
            for (const std::string& wave : paths) {
                std::string where = dir;
                where.append("/").append(wave);
                struct stat info {};
                ::stat(where.c_str(), &info);
            }
        }
    }
    const int out =
        ::open((dir + "/floor").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::vector<char> block(bench::kBlockSize, 'x');
    for (long long left = bytes; left > 0;) {
        const auto size = static_cast<std::size_t>(
            std::min<long long>(left, static_cast<long long>(block.size())));
        if (::write(out, block.data(), size) != static_cast<ssize_t>(size)) {
            std::fprintf(stderr, "floor: cannot write\n");
            std::exit(1);
        }
        left -= static_cast<long long>(size);
    }
    ::close(out);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stskit = STSKIT_PATH;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const int count = std::atoi(argv[i]);
        if (count > 0) {
            counts.push_back(count);
        } else {
            stskit = argv[i];
        }
    }
    if (counts.empty()) {
        counts = {1000, 100000};
    }
    std::printf("%-14s %8s %10s %10s %7s %10s %12s\n", "report", "sets", "time_s", "floor_s",
                "ratio", "peak_MiB", "output_MiB");
    for (const int count : counts) {
        fixtures::TempDir temp;
        const std::string dir = temp.Path().string();
        std::vector<std::string> sets;
        ::mkdir((dir + "/waves").c_str(), 0700);
        for (const char* wave : {"waves/kick.wav", "waves/snare.wav"}) {
            if (!fixtures::WriteFile(dir + "/" + wave, fixtures::Bytes(44, 0))) {
                std::fprintf(stderr, "cannot write %s\n", wave);
                return 1;
            }
        }
        for (int i = 1; i <= count; ++i) {
            sets.push_back(SetName(i));
            if (!fixtures::WriteFile(dir + "/" + sets.back(), KitSet(i))) {
                std::fprintf(stderr, "cannot write %s\n", sets.back().c_str());
                return 1;
            }
        }
        const struct Report {
            const char* name;
            std::vector<std::string> options;
            bool looksAtWaves;
            int status;  // check finds the missing waves
        } reports[] = {
            {"info --json", {"info", "--json"}, false, 0},
            {"paths --json", {"paths", "--json"}, true, 0},
            {"check", {"check"}, true, 1},
        };
        for (const Report& report : reports) {
            std::vector<std::string> args = report.options;
            args.insert(args.end(), sets.begin(), sets.end());
            Run best;
            double floor = 0;
            for (int round = 0; round < 3; ++round) {
                const Run run = RunStskit(stskit, dir, args, report.status);
                if (!run.ok) {
                    std::fprintf(stderr, "%d sets: %s\n", count, run.error.c_str());
                    return 1;
                }
                const double floorNow = Floor(dir, sets, report.looksAtWaves, run.outputBytes);
                if (round == 0 || run.seconds < best.seconds) {
                    best.seconds = run.seconds;
                }
                best.peakKiB = std::max(best.peakKiB, run.peakKiB);
                best.outputBytes = run.outputBytes;
                floor = round == 0 ? floorNow : std::min(floor, floorNow);
            }
            std::printf("%-14s %8d %10.3f %10.3f %7.2f %10.1f %12.1f\n", report.name, count,
                        best.seconds, floor, best.seconds / floor,
                        static_cast<double>(best.peakKiB) / 1024.0,
                        static_cast<double>(best.outputBytes) / (1024.0 * 1024.0));
            std::fflush(stdout);
        }
    }
    return 0;
}
