// A dialog's folder and names joined into full paths, with either separator.
#include "sts/Selection.h"

#include <gtest/gtest.h>

namespace {

// Checks how a folder and file names become full paths, and how the last separator is found when
// both kinds are mixed. In the table a backslash is added only to the folder that holds
// backslashes and no forward slash; the others that need a separator get "/". SplitSelection's
// expected paths follow the same joining.
TEST(Selection, JoinPathAddsOneSeparatorAndNeverDoublesOne) {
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

// With no names, the folder field itself holds the one chosen path and comes back unchanged; with
// both empty, the result is an empty list, not a list holding an empty path.
TEST(Selection, SplitSelectionKeepsTheDialogsOrder) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(sts::SplitSelection({"C:\\Samples", {"b.wav", "a.wav"}}),
              (Paths{"C:\\Samples\\b.wav", "C:\\Samples\\a.wav"}));
    EXPECT_EQ(sts::SplitSelection({"D:\\", {"kick.wav", "snare.wav"}}),
              (Paths{"D:\\kick.wav", "D:\\snare.wav"}));
    EXPECT_EQ(sts::SplitSelection({"C:\\Samples\\Kick01.wav", {}}),
              (Paths{"C:\\Samples\\Kick01.wav"}));
    EXPECT_EQ(sts::SplitSelection({"", {}}), Paths{});
}

TEST(Selection, LastSeparatorFindsEitherKind) {
    // Counting from 0, the separators stand at 2, 4 and 6, so the last one wins whichever kind it
    // is.
    EXPECT_EQ(sts::LastSeparator("C:\\a/b\\c.wav"), 6u);
    EXPECT_EQ(sts::LastSeparator("C:\\a\\b/c.wav"), 6u);
    EXPECT_EQ(sts::LastSeparator("c.wav"), std::string_view::npos);
}

}  // namespace
