// The text of paths: joining a folder and a name, and finding the last separator of either kind.
#include "sts/PathSyntax.h"

#include <gtest/gtest.h>

namespace {

TEST(PathSyntax, JoinPathAddsOneSeparatorAndNeverDoublesOne) {
    const struct Case {
        const char* folder;
        const char* want;
    } cases[] = {
        {"C:\\Samples", "C:\\Samples\\a.wav"},
        {"C:\\", "C:\\a.wav"},  // a drive's root already ends in its separator
        {"C:/Samples/", "C:/Samples/a.wav"},
        {"/home/user/wav", "/home/user/wav/a.wav"},
        {"/", "/a.wav"},
        {"C:\\Samples/new", "C:\\Samples/new/a.wav"},
        {"/tmp/odd\\name", "/tmp/odd\\name/a.wav"},  // here "\\" is part of a folder's name
        {"/tmp/odd\\", "/tmp/odd\\/a.wav"},
        {"Samples", "Samples/a.wav"},
        {"", "a.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(sts::JoinPath(c.folder, "a.wav"), c.want);
    }
}

TEST(PathSyntax, LastSeparatorFindsEitherKind) {
    EXPECT_EQ(sts::LastSeparator("C:\\a/b\\c.wav"), 6u);
    EXPECT_EQ(sts::LastSeparator("C:\\a\\b/c.wav"), 6u);
    EXPECT_EQ(sts::LastSeparator("c.wav"), std::string_view::npos);
}

}  // namespace
