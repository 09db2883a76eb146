// Peak memory of `stskit modify --defaults` over 1, 100, 1000 and 10000 one-keygroup sets.
//
// Each run is a child process of its own, measured by wait4, which reports the peak resident set
// of that child alone. The sets are made by the fixture builder in a scratch folder and checked
// afterwards. The peak should grow only by the path list the tool is given (shown as
// "paths_KiB"), not with the work done on each file.
//
// Usage: modify_memory [STSKIT] [COUNT...]; without arguments the stskit built beside it and the
// four counts above.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sets.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "sts/Layout.h"

namespace {

std::string SetName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "set%05d.sts", number);
    return name;
}

std::string ZoneName(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "C:/Samples/Mono/take%05d.wav", number);
    return name;
}

fixtures::Bytes FreshSet(int number) {
    fixtures::SetBuilder builder;
    builder.AddKeygroup({ZoneName(number), "", "", ""}, fixtures::Bytes(94, 0));
    return builder.Build();
}

// The set after `modify --defaults`: the dialog's start values, zone 1's name copied to zone 2.
fixtures::Bytes ModifiedSet(int number) {
    fixtures::SetBuilder builder;
    bench::WithModifierDefaults(builder).AddKeygroup({ZoneName(number), ZoneName(number), "", ""},
                                                     fixtures::Bytes(94, 0));
    return builder.Build();
}

struct Run {
    bool ok = false;
    long peakKiB = 0;
    long pathsKiB = 0;
    std::string error;
};

// Makes `count` sets, runs stskit on them in a child and answers the child's peak resident set.
Run Measure(const std::string& stskit, int count) {
    Run run;
    fixtures::TempDir dir;
    std::vector<std::string> paths;
    long pathBytes = 0;
    for (int i = 1; i <= count; ++i) {
        paths.push_back(dir.File(SetName(i)));
        pathBytes += static_cast<long>(paths.back().size()) + 1;
        if (!fixtures::WriteFile(paths.back(), FreshSet(i))) {
            run.error = "cannot write " + paths.back();
            return run;
        }
    }
    run.pathsKiB = pathBytes / 1024;

    std::vector<char*> argv;
    std::string modify = "modify";
    std::string defaults = "--defaults";
    argv.push_back(const_cast<char*>(stskit.c_str()));
    argv.push_back(modify.data());
    argv.push_back(defaults.data());
    for (std::string& path : paths) {
        argv.push_back(path.data());
    }
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        run.error = "cannot start a process";
        return run;
    }
    if (child == 0) {
        execv(stskit.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        run.error = "stskit modify did not complete (" + stskit + ")";
        return run;
    }
    run.peakKiB = usage.ru_maxrss;  // KiB on Linux
    for (int i = 1; i <= count; ++i) {
        if (fixtures::ReadFile(paths[static_cast<std::size_t>(i - 1)]) != ModifiedSet(i)) {
            run.error = SetName(i) + " is not as modify --defaults should leave it";
            return run;
        }
    }
    run.ok = true;
    return run;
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
        counts = {1, 100, 1000, 10000};
    }
    std::printf("%8s %12s %12s %14s %18s\n", "files", "peak_KiB", "paths_KiB", "growth_KiB",
                "growth_B_per_file");
    long firstPeak = 0;
    int firstCount = 0;
    for (int count : counts) {
        const Run run = Measure(stskit, count);
        if (!run.ok) {
            std::fprintf(stderr, "%d files: %s\n", count, run.error.c_str());
            return 1;
        }
        if (firstCount == 0) {
            firstPeak = run.peakKiB;
            firstCount = count;
        }
        const long growth = run.peakKiB - firstPeak;
        double perFile = 0.0;
        if (count > firstCount) {
            perFile = static_cast<double>(growth) * 1024.0 / (count - firstCount);
        }
        std::printf("%8d %12ld %12ld %14ld %18.0f\n", count, run.peakKiB, run.pathsKiB, growth,
                    perFile);
    }
    return 0;
}
