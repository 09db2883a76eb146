// A library moved here from Windows: relink reads each stored path in the code page it was
// written in before matching it, and stores the new path as the sets here store paths (UTF-8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/PathJobs.h"
#include "sts/Access.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

// Every stored name of the set, as its bytes.
std::vector<std::string> StoredNames(const std::string& set) {
    const Bytes bytes = fixtures::ReadFile(set);
    std::vector<std::string> names;
    for (const sts::NamedZone& zone : sts::ReadZoneNames(bytes.data(), bytes.size())) {
        names.push_back(zone.name);
    }
    return names;
}

TEST(RelinkFromCodePage, DecodesEachStoredPathBeforeMatchingAndStoresUtf8) {
    const struct Case {
        unsigned page;
        std::string stored;
        std::string want;  // the stored bytes after the relink
    } cases[] = {
        {1252, "C:\\Samples\\Fl\xFCgel.wav", "/home/me/Samples/Flügel.wav"},
        {1252, "C:\\Samples\\\x80 \x92.wav", "/home/me/Samples/€ ’.wav"},
        // Read as bytes, the trail byte of 表 and ソ would be a separator, "/\x95/\x83/.wav".
        {932, "C:\\Samples\\\x95\x5c\x83\x5c.wav", "/home/me/Samples/表ソ.wav"},
        {936, "c:\\samples\\\xb1\xed.wav", "/home/me/Samples/表.wav"},
        // No text of the page (a lead byte without its trail): left as it was.
        {932, "C:\\Samples\\a\x95", "C:\\Samples\\a\x95"},
        // Not under --from: left as it was, whatever its bytes.
        {1252, "D:\\Other\\Fl\xFCgel.wav", "D:\\Other\\Fl\xFCgel.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + c.want);
        fixtures::TempDir dir;
        const std::string set = dir.File("kit.sts");
        ASSERT_TRUE(fixtures::WriteFile(
            set, SetBuilder().AddKeygroup({c.stored, "C:\\Samples\\kick.wav", "", ""}).Build()));
        const jobs::RelinkRun run =
            jobs::RelinkSets({set}, "C:\\Samples", "/home/me/Samples", {}, c.page);
        ASSERT_EQ(run.sets.size(), 1u);
        EXPECT_TRUE(run.sets[0].Done()) << run.sets[0].text;
        EXPECT_EQ(StoredNames(set),
                  (std::vector<std::string>{c.want, "/home/me/Samples/kick.wav"}));
    }
}

}  // namespace
