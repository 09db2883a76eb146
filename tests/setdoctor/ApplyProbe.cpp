// Drives Set Doctor's window offscreen through an Apply of a one-rule plan, and its Undo, for the
// test that kills it at every file-changing system call (apply-kill.sh).
//
// usage: setdoctor_apply_probe apply|undo FOLDER FROM TO SETTINGS [--pause]
//
// Opens every set below FOLDER, sets the rules to FROM -> TO, plans by them and applies the
// plan; `undo` then undoes that Apply. SETTINGS is the window's settings file, so that the
// user's own are never read or written. Prints the report after each job on standard output and
// every message the window showed on standard error. With --pause the probe stops itself
// (SIGSTOP) just before the job the run is about, the Apply or the Undo, so that a tracer
// attached then counts that job's system calls from its first.
//
// Exits 0 when every set was read and the run ended as it should: after an Apply no zone holds
// a path the rule still finds a wave for; after an Undo every zone holds the path it held when
// the library was opened. 1 when not, 2 on a wrong command line.
#include <QApplication>
#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "jobs/Library.h"
#include "jobs/PathRules.h"
#include "platform/ScriptedModals.h"
#include "setdoctor/DoctorWindow.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

void WaitWhileBusy(const setdoctor::DoctorWindow& window) {
    while (window.Busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Every zone of the library that names a wave: its set, keygroup, zone and stored path.
using Zone = std::tuple<std::string, int, int, std::string>;
std::vector<Zone> Zones(const jobs::Library& library) {
    std::vector<Zone> zones;
    for (const jobs::LibrarySample& sample : library.samples) {
        for (const jobs::SampleUse& use : sample.uses) {
            zones.emplace_back(library.sets[use.set].path, use.keygroup, use.zone, use.stored);
        }
    }
    std::sort(zones.begin(), zones.end());
    return zones;
}

// True when every set of the library was read; says which were not.
bool AllRead(const jobs::Library& library, const char* when) {
    bool all = !library.sets.empty() && library.problems.empty();
    for (const jobs::LibrarySet& set : library.sets) {
        if (!set.Done()) {
            std::fprintf(stderr, "%s: %s\n", when, set.text.c_str());
            all = false;
        }
    }
    if (library.sets.empty()) {
        std::fprintf(stderr, "%s: no set\n", when);
    }
    return all;
}

void Pause(bool pause) {
    if (pause) {
#ifdef PR_SET_PTRACER
        // Where only a process's ancestors may trace it (Yama's ptrace_scope 1), the tracer,
        // started beside the probe, could not attach without this.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
#endif
        std::fflush(stdout);
        std::raise(SIGSTOP);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool pause = argc == 7 && std::strcmp(argv[6], "--pause") == 0;
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((argc != 6 && !pause) || (mode != "apply" && mode != "undo")) {
        std::fprintf(stderr,
                     "usage: setdoctor_apply_probe apply|undo FOLDER FROM TO SETTINGS [--pause]\n");
        return 2;
    }
    const jobs::RuleTable rules{{argv[3], argv[4]}};
    platform::ScriptedModals script;
    setdoctor::DoctorWindow window(argv[5]);
    window.Open({QString::fromLocal8Bit(argv[2])});
    WaitWhileBusy(window);
    if (!AllRead(window.Library(), "open")) {
        return 1;
    }
    const std::vector<Zone> opened = Zones(window.Library());

    window.SetRules(rules);
    window.PlanByRules();
    Pause(pause && mode == "apply");
    window.Apply();
    WaitWhileBusy(window);
    std::printf("%s\n", window.ReportText().toLocal8Bit().constData());
    bool ended = AllRead(window.Library(), "apply");
    for (const Zone& zone : Zones(window.Library())) {
        if (jobs::ApplyRules(rules, std::get<3>(zone)).path) {
            std::fprintf(stderr, "apply: %s keygroup %d zone %d still names %s\n",
                         std::get<0>(zone).c_str(), std::get<1>(zone), std::get<2>(zone),
                         std::get<3>(zone).c_str());
            ended = false;
        }
    }

    if (mode == "undo") {
        Pause(pause);
        window.Undo();
        WaitWhileBusy(window);
        std::printf("%s\n", window.ReportText().toLocal8Bit().constData());
        ended = AllRead(window.Library(), "undo") && ended;
        if (Zones(window.Library()) != opened) {
            std::fprintf(stderr, "undo: the zones do not name what they named when opened\n");
            ended = false;
        }
    }
    for (const platform::ScriptedModals::ShownMessage& message : script.Messages()) {
        const QString details =
            message.details.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message.details);
        std::fprintf(stderr, "message: %s%s\n", message.text.toLocal8Bit().constData(),
                     details.toLocal8Bit().constData());
    }
    return ended ? 0 : 1;
}
