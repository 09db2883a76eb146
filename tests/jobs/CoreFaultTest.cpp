// Writes made to fail at every point of a job of each core, under a file-size limit swept over
// every offset the job writes at: every file must end untouched, completely done, or in the one
// partial state each core documents, and the failure must be reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "sts/Layout.h"
#include "support/Limited.h"
#include "support/Listing.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::SetBuilder;
using ststest::Limit;
using ststest::Listing;

// The largest file size a sweep must pass: every limit from 0 to beyond it is tried.
std::size_t Largest(const std::vector<Bytes>& files) {
    // Starting from 0 gives an empty list the answer 0.
    std::size_t largest = 0;
    for (const Bytes& file : files) {
        largest = std::max(largest, file.size());
    }
    return largest;
}

// A batch commits its sets in order, so a failure must split the list in two: finished files
// first, then untouched ones. The test first records what a run without a limit produces, then
// repeats the job under each limit and compares every file with its two permitted states.
TEST(BatchFaults, FilesBeforeTheFailingOneAreDoneAndTheRestUntouched) {
    fixtures::TempDir dir;
    std::vector<std::string> paths;
    std::vector<Bytes> before;
    for (int i = 0; i < 3; ++i) {
        SetBuilder builder;
        // A different header byte and sample name in each set make the three files unequal, so
        // content written to the wrong file is noticed. The empty zone 2 gives the default
        // settings something to fill.
        builder.HeaderByte(23, static_cast<std::uint8_t>(50 + i))
            .AddKeygroup({"C:/Samples/kick" + std::to_string(i) + ".wav", "", "", ""});
        paths.push_back(dir.File("set" + std::to_string(i) + ".sts"));
        before.push_back(builder.Build());
    }
    // Used for the run without a limit and again before each limited one, as a set already changed
    // would no longer match its starting bytes. It runs in the parent, where the limit does not
    // apply.
    const auto reset = [&] {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            fixtures::WriteFile(paths[i], before[i]);
        }
    };
    reset();
    ASSERT_EQ(jobs::RunBatch(paths, jobs::ModifierSettings{}).result,
              jobs::BatchOutcome::Completed);
    std::vector<Bytes> done;
    for (const std::string& path : paths) {
        done.push_back(fixtures::ReadFile(path));
    }
    const std::vector<std::string> names = Listing(dir.Path());

    // The sweep goes one past the largest finished set, so it covers the limit that such a set
    // just fits as well as every smaller one.
    for (long limit = 0; limit <= static_cast<long>(Largest(done)) + 1; ++limit) {
        SCOPED_TRACE(testing::Message() << "file-size limit " << limit);
        reset();
        // The child answers the outcome and the index of the file it names.
        const int answer = ststest::RunLimited(Limit::FileSize, limit, [&] {
            const jobs::BatchOutcome outcome = jobs::RunBatch(paths, jobs::ModifierSettings{});
            if (outcome.result == jobs::BatchOutcome::WriteFailed &&
                jobs::OutcomeText(outcome) != "Could not write the file " + outcome.path +
                                                  ". It was left as it was. Operation aborted") {
                // 255 is none of the answers expected below, so a wrong message fails the test
                // whichever files were written.
                return 255;
            }
            // A path that is not in the list, as after a completed batch, gives 3, the position
            // past the end. Multiplying by 4 leaves room for 0 to 3: a write failure at the second
            // set answers WriteFailed * 4 + 1.
            const auto at = std::find(paths.begin(), paths.end(), outcome.path) - paths.begin();
            return outcome.result * 4 + static_cast<int>(at);
        });
        // Counts finished sets from the front and stops at the first that is not. A finished set
        // after that one is caught by the next loop, which wants the starting bytes from there on.
        std::size_t doneFiles = 0;
        while (doneFiles < paths.size() &&
               fixtures::ReadFile(paths[doneFiles]) == done[doneFiles]) {
            ++doneFiles;
        }
        for (std::size_t i = doneFiles; i < paths.size(); ++i) {
            EXPECT_EQ(fixtures::ReadFile(paths[i]), before[i]) << "file " << i;
        }
        if (doneFiles == paths.size()) {
            EXPECT_EQ(answer, jobs::BatchOutcome::Completed * 4 + 3);
        } else {
            // The number of finished sets is also the index of the first unfinished one, so this
            // demands that the batch names exactly the set it stopped at.
            EXPECT_EQ(answer, jobs::BatchOutcome::WriteFailed * 4 + static_cast<int>(doneFiles));
        }
        EXPECT_EQ(Listing(dir.Path()), names);
    }
}

TEST(AddSamplesFaults, TheSetHoldsEitherNoneOrAllOfTheSamples) {
    fixtures::TempDir dir;
    const std::string set = dir.File("set.sts");
    SetBuilder builder;
    // Four empty keygroups take the three samples with one to spare, so lack of room cannot be the
    // cause of a failure.
    builder.AddKeygroup({"C:/Samples/hat.wav", "", "", ""}).AddEmptyKeygroups(4);
    const Bytes before = builder.Build();
    const std::vector<std::string> waves = {"C:\\Samples\\kick.wav", "C:\\Samples\\snare.wav",
                                            "C:\\Samples\\tom.wav"};
    // The set after the first j samples have been placed, for j = 0 to 3.
    std::vector<Bytes> placed{before};
    // Every state is built from the starting bytes with the first j waves, so that placed[j] holds
    // exactly j samples. The states for 1 and 2 exist to recognise a batch that was committed in
    // part.
    for (std::size_t j = 1; j <= waves.size(); ++j) {
        fixtures::WriteFile(set, before);
        ASSERT_EQ(jobs::AddSamples(set, {waves.begin(), waves.begin() + j}).result,
                  jobs::AddOutcome::Completed);
        placed.push_back(fixtures::ReadFile(set));
    }

    for (long limit = 0; limit <= static_cast<long>(placed.back().size()) + 1; ++limit) {
        SCOPED_TRACE(testing::Message() << "file-size limit " << limit);
        fixtures::WriteFile(set, before);
        const int answer = ststest::RunLimited(Limit::FileSize, limit, [&] {
            const jobs::AddOutcome outcome = jobs::AddSamples(set, waves);
            // The answer is packed as in the batch test. Both expected answers end in + 3, so a
            // failed commit must name none of the waves, because it concerns the set as a whole.
            const auto at = std::find(waves.begin(), waves.end(), outcome.path) - waves.begin();
            return outcome.result * 4 + static_cast<int>(at);
        });
        const auto state = std::find(placed.begin(), placed.end(), fixtures::ReadFile(set));
        // This must be fatal: past the end, the distance computed next would be 4 and stand for no
        // state.
        ASSERT_NE(state, placed.end()) << "the set holds a sample placed in part";
        const int samples = static_cast<int>(state - placed.begin());
        // The batch is committed once: a write that fails leaves the set as it was, and says so.
        if (samples == 3) {
            EXPECT_EQ(answer, jobs::AddOutcome::Completed * 4 + 3);
        } else {
            // States 1 and 2 are well-formed sets but still wrong here, since the samples go in
            // together or not at all.
            EXPECT_EQ(samples, 0);
            EXPECT_EQ(answer, jobs::AddOutcome::CommitFailed * 4 + 3);
        }
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"set.sts"});
    }
}

// Unlike a batch, a conversion makes every set on its own, so under one limit some waves may
// succeed and others fail. The check therefore goes wave by wave, matching what was reported with
// what is on disk.
TEST(ConversionFaults, EachSetIsMadeWholeOrLeftAsItWas) {
    fixtures::TempDir dir;
    fixtures::WriteFile(dir.File(jobs::kTemplateName), fixtures::MakeTemplate());
    const std::vector<std::string> waves = {dir.File("a.wav"), dir.File("b.wav"),
                                            dir.File("c.wav")};
    std::vector<std::string> sets;
    for (const std::string& wave : waves) {
        sets.push_back(jobs::SetPathFor(wave));
    }
    // An older b.sts, larger than any new set: one without keygroups.
    Bytes older(700, 0x42);
    older[sts::kKeygroupCountOffset] = 0;
    // Removing a file that does not exist is no error for fs::remove, so this also works after a
    // round in which a or c was not created.
    const auto reset = [&] {
        fs::remove(sets[0]);
        fixtures::WriteFile(sets[1], older);
        fs::remove(sets[2]);
    };
    reset();
    ASSERT_TRUE(jobs::FailureTexts(jobs::ConvertWaves(waves, dir.Path().string())).empty());
    std::vector<Bytes> done;
    for (const std::string& set : sets) {
        done.push_back(fixtures::ReadFile(set));
    }

    for (long limit = 0; limit <= static_cast<long>(Largest(done)) + 1; ++limit) {
        SCOPED_TRACE(testing::Message() << "file-size limit " << limit);
        reset();
        // The child answers which waves were reported, one bit each.
        const int reported = ststest::RunLimited(Limit::FileSize, limit, [&] {
            int bits = 0;
            for (std::size_t i = 0; i < waves.size(); ++i) {
                if (jobs::CreateSetFromWave(waves[i], dir.Path().string()).result !=
                    jobs::CreateOutcome::Created) {
                    // Bit i belongs to waves[i]: if a and c fail and b succeeds, the answer is 1 +
                    // 4 = 5.
                    bits |= 1 << i;
                }
            }
            return bits;
        });
        for (std::size_t i = 0; i < sets.size(); ++i) {
            SCOPED_TRACE(sets[i]);
            const bool failed = reported & (1 << i);
            // A set not reported as failed must equal the one made without a limit. A reported one
            // must be as reset left it: the older content for b, and no file at all for a and c.
            if (!failed) {
                EXPECT_EQ(fixtures::ReadFile(sets[i]), done[i]);
            } else if (i == 1) {
                EXPECT_EQ(fixtures::ReadFile(sets[i]), older);
            } else {
                EXPECT_FALSE(fs::exists(sets[i]));
            }
        }
        // The listing depends on which sets succeeded, so it is searched for leftovers by name and
        // not compared as a whole.
        for (const std::string& name : Listing(dir.Path())) {
            EXPECT_EQ(name.find(".new"), std::string::npos) << name << " was left behind";
        }
    }
}

}  // namespace
