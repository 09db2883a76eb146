// A dialog's folder and names joined into full paths, with either separator.
#include "jobs/Selection.h"

#include <gtest/gtest.h>

namespace {

TEST(Selection, SplitSelectionKeepsTheDialogsOrder) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(jobs::SplitSelection("C:\\Samples", {"b.wav", "a.wav"}),
              (Paths{"C:\\Samples\\b.wav", "C:\\Samples\\a.wav"}));
    EXPECT_EQ(jobs::SplitSelection("D:\\", {"kick.wav", "snare.wav"}),
              (Paths{"D:\\kick.wav", "D:\\snare.wav"}));
    EXPECT_EQ(jobs::SplitSelection("C:\\Samples\\Kick01.wav", {}),
              (Paths{"C:\\Samples\\Kick01.wav"}));
    EXPECT_EQ(jobs::SplitSelection("", {}), Paths{});
}

}  // namespace
