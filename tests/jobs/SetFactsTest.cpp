// The facts a window shows about a set: its empty keygroups, counted on a copy, and a refusal of
// anything that is not a readable regular file, with the reason.
#include "jobs/SetFacts.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "support/Listing.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

TEST(CountEmptyKeygroups, CountsOnACopyAndLeavesTheSetAsItWas) {
    const struct Case {
        const char* why;
        Bytes set;
        int count;
    } cases[] = {
        {"two of four empty",
         SetBuilder()
             .AddKeygroup({"kick.wav", "", "", ""})
             .AddEmptyKeygroups(1)
             .AddKeygroup({"", "", "", "hat.wav"})
             .AddEmptyKeygroups(1)
             .Build(),
         2},
        {"none empty", SetBuilder().AddKeygroup({"kick.wav", "kick.wav", "", ""}).Build(), 0},
        // Only keygroups 1 to KeygroupCount count, whatever markers follow.
        {"count below the markers", SetBuilder().AddEmptyKeygroups(3).Count(1).Build(), 1},
        {"too short to hold a count", Bytes(20, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fixtures::TempDir dir;
        const std::string path = dir.File("kit.sts");
        ASSERT_TRUE(fixtures::WriteFile(path, c.set));
        const jobs::EmptyKeygroupsOutcome outcome = jobs::CountEmptyKeygroups(path);
        EXPECT_EQ(outcome.result, jobs::EmptyKeygroupsOutcome::Read) << outcome.reason;
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_TRUE(outcome.text.empty());
        EXPECT_EQ(fixtures::ReadFile(path), c.set);
        EXPECT_EQ(ststest::Listing(dir.Path()), std::vector<std::string>{"kit.sts"});
    }
}

TEST(CountEmptyKeygroups, RefusesWhatIsNoReadableSetAtOnceWithTheReason) {
    fixtures::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.sts");
    struct Case {
        std::string name;
        std::string reason;  // empty: the system's own words, whatever they are
    };
    std::vector<Case> cases = {{"missing.sts", ""}, {"folder.sts", ""}};
#ifndef _WIN32
    // Opening a FIFO for reading would wait for a writer: it is refused before that.
    ASSERT_EQ(::mkfifo(dir.File("pipe.sts").c_str(), 0600), 0);
    cases.push_back({"pipe.sts", "it is a named pipe, not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const jobs::EmptyKeygroupsOutcome outcome = jobs::CountEmptyKeygroups(dir.File(c.name));
        EXPECT_EQ(outcome.result, jobs::EmptyKeygroupsOutcome::ReadFailed);
        EXPECT_EQ(outcome.text, "This set cannot be read");
        EXPECT_EQ(outcome.path, dir.File(c.name));
        EXPECT_EQ(outcome.count, 0);
        EXPECT_FALSE(outcome.reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(outcome.reason, c.reason);
        }
    }
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "pipe.sts"));
#endif
}

}  // namespace
