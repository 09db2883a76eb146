// `stskit collect --into DIR [--prefix P] SET...`: a portable copy of sets and the waves they name.
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/PathText.h"
#include "jobs/PathJobs.h"
#include "store/DiskFlush.h"
#include "sts/SystemPath.h"

namespace cli {
namespace {

struct CollectOptions {
    std::string into;
    std::string prefix;
    bool hasPrefix = false;
    std::vector<std::string> sets;
};

int RunCollect(const CollectOptions& options) {
    const std::string into = AbsolutePaths({options.into}).front();
    std::error_code error;
    if (std::filesystem::exists(sts::PathOf(into), error) &&
        !std::filesystem::is_directory(sts::PathOf(into), error)) {
        ShowText("stskit collect: --into " + into + " is no folder");
        return kExitUsage;
    }
    jobs::CollectedSamples samples(into, options.hasPrefix ? options.prefix : into);
    store::DiskFlush flush;
    int status = kExitCompleted;
    for (const std::string& set : options.sets) {
        const jobs::CollectOutcome outcome = jobs::CollectSet(set, samples, flush);
        if (outcome.result != jobs::CollectOutcome::Collected &&
            outcome.result != jobs::CollectOutcome::WavesMissing) {
            std::cout.flush();
            ShowOutcome(outcome);
            status = kExitFailed;
            continue;
        }
        std::cout << set << " -> " << ShownPath(outcome.copiedSet) << ": " << outcome.waves.size()
                  << (outcome.waves.size() == 1 ? " wave" : " waves") << " collected\n";
        for (const jobs::ZonePath& zone : outcome.missing) {
            std::cout << "  keygroup " << zone.keygroup << " zone " << zone.zone << ": "
                      << ShownPath(zone.name) << " is missing; the copy keeps the path\n";
            status = kExitFailed;
        }
    }
    std::cout.flush();
    if (const store::FileStatus flushed = flush.Flush(); !flushed.ok) {
        ShowText("stskit collect: could not flush " + into + " to the disk: " + flushed.reason);
        status = kExitFailed;
    }
    return status;
}

}  // namespace

void AddCollectCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<CollectOptions>();
    CLI::App* command = app.add_subcommand(
        "collect",
        "Make a portable copy of sample-set files: each set goes into --into DIR and each wave "
        "it names into DIR/samples, and the copied sets name the copies. The originals are "
        "never changed and no file already in DIR is replaced. Exit status 1 when a wave was "
        "missing.");
    command->add_option("--into", options->into, "The folder to collect into")
        ->type_name("DIR")
        ->required();
    CLI::Option* prefix = command->add_option(
        "--prefix", options->prefix,
        "What the copied sets' paths begin with in place of DIR: P/samples/NAME, for the "
        "machine the folder moves to");
    prefix->type_name("P");
    command->add_option("SET", options->sets, "Sample-set files")->type_name("")->required();
    command->footer(
        ExampleFooter("stskit collect --into /media/usb/kit --prefix 'D:\\kit' kit.sts"));
    command->callback([options, prefix, &status] {
        options->hasPrefix = prefix->count() > 0;
        status = RunCollect(*options);
    });
}

}  // namespace cli
