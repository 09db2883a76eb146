// Peak memory of stskit's writing commands, each run a child process of its own measured by
// wait4, which reports the peak resident set of that child alone. The files are made by the
// fixture builder in a scratch folder and checked afterwards.
//
// modify_memory [STSKIT] [COUNT...]: `stskit modify --defaults` over 1, 100, 1000 and 10000
// one-keygroup sets (or the counts given). The peak should grow only by the path list the tool
// is given (shown as "paths_KiB"), not with the work done on each file.
//
// modify_memory --jobs [STSKIT] [COUNT...]: each writing command over 1000 sets (or the counts
// given; 100000 takes some minutes): modify in place, modify with the zone-2 copy, relink (every
// path longer), create (a set made for each wave path) and collect (each set and its two waves).
//
// modify_memory --sizes [STSKIT] [MIB...]: `stskit modify --defaults` of one set of 1, 4 and 16
// MiB, the largest a job accepts, and of 17 and 256 MiB, which it refuses by their size (or the
// sizes given), both in place and with the zone-2 copy. "peak/set" is the peak over the set's
// size, "added/set" what the peak adds to that of a run that reads no set, over the set's size.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"

namespace {

std::string Numbered(const char* stem, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%06d%s", stem, number, extension);
    return name;
}

std::string ZoneName(int number) {
    return "C:/Samples/Mono/" + Numbered("take", number, ".wav");
}

// A one-keygroup set naming take `number` in zone 1, and in zone 2 too when `zone2Named`; its
// tail is `tail` bytes long.
fixtures::Bytes FreshSet(int number, bool zone2Named, std::size_t tail = 94) {
    fixtures::SetBuilder builder;
    builder.AddKeygroup({ZoneName(number), zone2Named ? ZoneName(number) : "", "", ""},
                        fixtures::Bytes(tail, 0));
    return builder.Build();
}

// The set after `modify --defaults`: the dialog's start values, zone 1's name copied to zone 2.
fixtures::Bytes ModifiedSet(int number, std::size_t tail = 94) {
    fixtures::SetBuilder builder;
    bench::WithModifierDefaults(builder).AddKeygroup({ZoneName(number), ZoneName(number), "", ""},
                                                     fixtures::Bytes(tail, 0));
    return builder.Build();
}

struct Run {
    bool ok = false;
    int status = -1;
    long peakKiB = 0;
    std::string error;
};

// Runs stskit with `args` in folder `cwd` and answers the child's peak resident set. The stack
// limit is raised in the child, so that the arguments of 100000 files fit (Linux lets them take a
// quarter of it).
Run RunChild(const std::string& stskit, const std::string& cwd, std::vector<std::string> args) {
    Run run;
    // The child starts as a copy of this process, whose resident pages would count in its peak:
    // what this process has let go is given back to the system first.
    ::malloc_trim(0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(stskit.c_str()));
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        run.error = "cannot start a process";
        return run;
    }
    if (child == 0) {
        rlimit stack{};
        if (::getrlimit(RLIMIT_STACK, &stack) == 0) {
            const rlim_t wanted = rlim_t{256} << 20;
            stack.rlim_cur =
                stack.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, stack.rlim_max);
            ::setrlimit(RLIMIT_STACK, &stack);
        }
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
        }
        if (::chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        execv(stskit.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        run.error = "stskit did not end";
        return run;
    }
    run.status = WEXITSTATUS(status);
    run.peakKiB = usage.ru_maxrss;  // KiB on Linux
    run.ok = true;
    return run;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// --- modify over more and more files ------------------------------------------------------------

int Counts(const std::string& stskit, std::vector<int> counts) {
    if (counts.empty()) {
        counts = {1, 100, 1000, 10000};
    }
    std::printf("%8s %12s %12s %14s %18s\n", "files", "peak_KiB", "paths_KiB", "growth_KiB",
                "growth_B_per_file");
    long firstPeak = 0;
    int firstCount = 0;
    for (const int count : counts) {
        fixtures::TempDir dir;
        std::vector<std::string> args = {"modify", "--defaults"};
        long pathBytes = 0;
        for (int i = 1; i <= count; ++i) {
            args.push_back(dir.File(Numbered("set", i, ".sts")));
            pathBytes += static_cast<long>(args.back().size()) + 1;
            if (!fixtures::WriteFile(args.back(), FreshSet(i, false))) {
                return Fail("cannot write " + args.back());
            }
        }
        const Run run = RunChild(stskit, dir.Path().string(), args);
        if (!run.ok || run.status != 0) {
            return Fail("stskit modify did not complete (" + stskit + ")");
        }
        for (int i = 1; i <= count; ++i) {
            if (fixtures::ReadFile(args[static_cast<std::size_t>(i) + 1]) != ModifiedSet(i)) {
                return Fail(Numbered("set", i, ".sts") + " is not as modify --defaults leaves it");
            }
        }
        if (firstCount == 0) {
            firstPeak = run.peakKiB;
            firstCount = count;
        }
        const long growth = run.peakKiB - firstPeak;
        const double perFile = count > firstCount ? static_cast<double>(growth) * 1024.0 /
                                                        static_cast<double>(count - firstCount)
                                                  : 0.0;
        std::printf("%8d %12ld %12ld %14ld %18.0f\n", count, run.peakKiB, pathBytes / 1024, growth,
                    perFile);
    }
    return 0;
}

// --- every writing command at a count of sets ---------------------------------------------------

// A RIFF/WAVE header and `dataBytes` bytes of samples.
fixtures::Bytes Wave(int number, std::size_t dataBytes) {
    fixtures::Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    bytes.resize(bytes.size() + dataBytes, static_cast<unsigned char>(number));
    return bytes;
}

int Jobs(const std::string& stskit, std::vector<int> counts) {
    if (counts.empty()) {
        counts = {1000};
    }
    std::printf("%-20s %8s %12s\n", "command", "sets", "peak_KiB");
    for (const int count : counts) {
        const auto report = [&](const char* what, const Run& run) {
            std::printf("%-20s %8d %12ld\n", what, count, run.peakKiB);
        };
        for (const bool inPlace : {true, false}) {
            fixtures::TempDir dir;
            std::vector<std::string> args = {"modify", "--defaults"};
            for (int i = 1; i <= count; ++i) {
                args.push_back(Numbered("s", i, ".sts"));
                if (!fixtures::WriteFile(dir.File(args.back()), FreshSet(i, inPlace))) {
                    return Fail("cannot write the sets");
                }
            }
            const Run run = RunChild(stskit, dir.Path().string(), args);
            if (!run.ok || run.status != 0 ||
                fixtures::ReadFile(dir.File(args.back())) != ModifiedSet(count)) {
                return Fail("stskit modify did not complete");
            }
            report(inPlace ? "modify (in place)" : "modify (zone 2)", run);
        }
        {
            fixtures::TempDir dir;
            std::vector<std::string> args = {"relink", "--from", "C:/Samples", "--to",
                                             "D:/Library/Samples"};
            for (int i = 1; i <= count; ++i) {
                args.push_back(Numbered("s", i, ".sts"));
                if (!fixtures::WriteFile(dir.File(args.back()), FreshSet(i, true))) {
                    return Fail("cannot write the sets");
                }
            }
            const Run run = RunChild(stskit, dir.Path().string(), args);
            if (!run.ok || run.status != 0) {
                return Fail("stskit relink did not complete");
            }
            report("relink", run);
        }
        {
            fixtures::TempDir dir;
            if (!fixtures::WriteFile(dir.File("xxxxxxxxxxxy.sts"), fixtures::MakeTemplate())) {
                return Fail("cannot write the template");
            }
            std::vector<std::string> args = {"create"};
            for (int i = 1; i <= count; ++i) {
                args.push_back(Numbered("w", i, ".wav"));
            }
            const Run run = RunChild(stskit, dir.Path().string(), args);
            if (!run.ok || run.status != 0 ||
                !std::filesystem::exists(dir.File(Numbered("w", count, ".sts")))) {
                return Fail("stskit create did not complete");
            }
            report("create", run);
        }
        {
            fixtures::TempDir dir;
            std::filesystem::create_directories(dir.File("waves"));
            std::vector<std::string> args = {"collect", "--into", dir.File("out")};
            for (int i = 1; i <= count; ++i) {
                const std::string a = dir.File("waves/" + Numbered("w", i, "a.wav"));
                const std::string b = dir.File("waves/" + Numbered("w", i, "b.wav"));
                args.push_back(Numbered("s", i, ".sts"));
                if (!fixtures::WriteFile(a, Wave(i, 2032)) ||
                    !fixtures::WriteFile(b, Wave(i + 1, 2032)) ||
                    !fixtures::WriteFile(
                        dir.File(args.back()),
                        fixtures::SetBuilder().AddKeygroup({a, b, "", ""}).Build())) {
                    return Fail("cannot write the sets");
                }
            }
            const Run run = RunChild(stskit, dir.Path().string(), args);
            if (!run.ok || run.status != 0 ||
                !std::filesystem::exists(dir.File("out/" + Numbered("s", count, ".sts")))) {
                return Fail("stskit collect did not complete");
            }
            report("collect", run);
        }
    }
    return 0;
}

// --- one set of a growing size ------------------------------------------------------------------

int Sizes(const std::string& stskit, std::vector<int> mebibytes) {
    if (mebibytes.empty()) {
        mebibytes = {1, 4, 16, 17, 256};
    }
    // The peak of a run that reads no set: what the process needs whatever the set.
    fixtures::TempDir empty;
    const Run base = RunChild(stskit, empty.Path().string(), {"modify", "--defaults", "none.sts"});
    std::printf("%-18s %8s %10s %10s %9s %9s  %s\n", "kind", "set_MiB", "set_bytes", "peak_KiB",
                "peak/set", "added/set", "end");
    std::printf("%-18s %8s %10s %10ld %9s %9s  %s\n", "no set read", "-", "-", base.peakKiB, "-",
                "-", "refused");
    for (const int mib : mebibytes) {
        for (const bool inPlace : {true, false}) {
            fixtures::TempDir dir;
            const std::string path = dir.File("large.sts");
            const std::size_t small = FreshSet(1, inPlace).size();
            const std::size_t wanted = static_cast<std::size_t>(mib) << 20;
            const std::size_t tail = 94 + (wanted > small ? wanted - small : 0);
            fixtures::Bytes fresh = FreshSet(1, inPlace, tail);
            const std::size_t size = fresh.size();
            if (!fixtures::WriteFile(path, fresh)) {
                return Fail("cannot write the set");
            }
            // Let go before the child starts (RunChild).
            fixtures::Bytes().swap(fresh);
            const Run run = RunChild(stskit, dir.Path().string(), {"modify", "--defaults", path});
            if (!run.ok) {
                return Fail(run.error);
            }
            const bool accepted = size <= static_cast<std::size_t>(sts::kLargestSetBytes);
            const bool modified = fixtures::ReadFile(path) == ModifiedSet(1, tail);
            if (accepted != (run.status == 0 && modified)) {
                return Fail(std::to_string(mib) + " MiB: modify did not end as it should");
            }
            const double size64 = static_cast<double>(size);
            std::printf("%-18s %8d %10zu %10ld %9.2f %9.2f  %s\n",
                        inPlace ? "modify (in place)" : "modify (zone 2)", mib, size, run.peakKiB,
                        static_cast<double>(run.peakKiB) * 1024.0 / size64,
                        static_cast<double>(run.peakKiB - base.peakKiB) * 1024.0 / size64,
                        accepted ? "modified" : "refused by its size");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks are always mapped on their own, so that letting them go gives them back.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::string stskit = STSKIT_PATH;
    std::string mode;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0 || std::strcmp(argv[i], "--sizes") == 0) {
            mode = argv[i];
        } else if (const int number = std::atoi(argv[i]); number > 0) {
            numbers.push_back(number);
        } else {
            stskit = argv[i];
        }
    }
    if (mode == "--jobs") {
        return Jobs(stskit, numbers);
    }
    if (mode == "--sizes") {
        return Sizes(stskit, numbers);
    }
    return Counts(stskit, numbers);
}
