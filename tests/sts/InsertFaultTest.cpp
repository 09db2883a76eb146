// Injected write failures at each step of an insertion: the file must come back byte for byte.
//
// Each case runs the insertion in a child process under a file-size limit. The kernel refuses
// every write at or beyond that offset, in the set file and in the temporary file alike, so the
// limit picks the step that fails: copying the tail out, writing the text, or copying it back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SetFile.h"
#include "fixtures/SetBuilder.h"
#include "sts/Access.h"
#include "sts/File.h"
#include "sts/Occupancy.h"
#include "support/Limited.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

using ststest::Limit;

// Runs `call` on the file, opened in the child, under the given limit. With Limit::OpenFiles the
// limit is the set file's own descriptor plus one, so that the temporary file cannot be opened.
int RunLimited(const std::string& path, Limit kind, long limit,
               const std::function<int(std::FILE*)>& call) {
    return ststest::RunInChild([&] {
        const sts::File file = sts::File::Open(path, "r+b");
        if (!file) {
            return 100;
        }
        ststest::SetLimit(kind, kind == Limit::OpenFiles ? fileno(file.get()) + 1 : limit);
        return call(file.get());
    });
}

Bytes Pattern(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

TEST(InsertTextFaults, AFailureAtAnyStepLeavesTheFormerBytes) {
    // A file of N bytes, the text inserted at P. A tail of up to 1 MiB is held in memory; a longer
    // one goes out to a temporary file of N - P bytes first. The text reaches P + len, the copy
    // back N + len.
    const std::string text(40, 't');
    const struct Size {
        const char* tail;
        long n, p;
    } sizes[] = {{"held in memory", 300000, 200000}, {"in a temporary file", 3500000, 2000000}};
    for (const Size& size : sizes) {
        const long N = size.n;
        const long P = size.p;
        const bool inFile = N - P > 1024L * 1024;
        struct Case {
            const char* step;
            Limit kind;
            long limit;
        };
        std::vector<Case> cases = {
            {"text", Limit::FileSize, P + 10},
            {"tail back, first block", Limit::FileSize, P + 40 + 100},
            {"tail back, later block", Limit::FileSize, N - 5},
            {"tail back, past the former end", Limit::FileSize, N + 20},
        };
        if (inFile) {
            cases.push_back({"temporary file", Limit::OpenFiles, 0});
            cases.push_back({"tail out", Limit::FileSize, N - P - 1});
        }
        const Bytes before = Pattern(static_cast<std::size_t>(N));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "tail " << size.tail << ": " << c.step);
            ststest::SetFile file(before);
            const int result = RunLimited(file.Path(), c.kind, c.limit, [&](std::FILE* f) {
                return sts::InsertText(f, P, text);
            });
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(file.Bytes() == before) << "the file differs from its former bytes";
        }
    }
}

TEST(InsertTextFaults, AnAppendThatFailsIsCutBack) {
    const Bytes before = Pattern(1000);
    ststest::SetFile file(before);
    const int result = RunLimited(file.Path(), Limit::FileSize, 1010, [](std::FILE* f) {
        return sts::InsertText(f, 1000, std::string(50, 'a'));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file.Bytes(), before);
}

TEST(InsertTextFaults, TheHarnessLetsAnInsertionWithinTheLimitThrough) {
    const Bytes before = Pattern(5000);
    ststest::SetFile file(before);
    const int result = RunLimited(file.Path(), Limit::FileSize, 6000,
                                  [](std::FILE* f) { return sts::InsertText(f, 10, "abc"); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(file.Bytes().size(), before.size() + 3);
}

TEST(WriteZoneNameFaults, AFailedInsertionPutsNameLengthBackToZero) {
    SetBuilder builder;
    builder.AddKeygroup({"zone one", "", "", ""}, Bytes(200000, 0x11));
    const Bytes before = builder.Build();
    const long zone2 = builder.ZoneOffset(1, 2);
    for (long limit : {zone2 + 4 + 3, static_cast<long>(before.size()) - 10}) {
        SCOPED_TRACE(limit);
        ststest::SetFile file(before);
        const int result = RunLimited(file.Path(), Limit::FileSize, limit, [](std::FILE* f) {
            return sts::WriteZoneName(f, 1, 2, "C:/Samples/kick.wav");
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file.Bytes(), before);
    }
}

TEST(ReplaceZoneNameFaults, AFailureAtAnyStepLeavesTheOldName) {
    // Limits that refuse the NameLength write, the new name's bytes and the tail moved back.
    SetBuilder builder;
    builder.AddKeygroup({"C:/Samples/kick.wav", "", "", ""}, Bytes(100000, 0x44));
    const Bytes before = builder.Build();
    const long zone1 = builder.ZoneOffset(1, 1);
    const long length = static_cast<long>(before.size());
    for (long limit : {zone1, zone1 + 4 + 5, length - 10, length + 10}) {
        SCOPED_TRACE(limit);
        ststest::SetFile file(before);
        const int result = RunLimited(file.Path(), Limit::FileSize, limit, [](std::FILE* f) {
            return sts::ReplaceZoneName(f, 1, 1, "/home/user/samples/drums/kick.wav");
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file.Bytes(), before);
    }
}

TEST(OneByteWriterFaults, AWriteThatFailsIsReportedAndChangesNothing) {
    // Under a limit of 10 bytes every byte these routines write lies beyond it.
    SetBuilder builder;
    builder.AddKeygroup({"C:/Samples/kick.wav", "", "", ""});
    const Bytes before = builder.Build();
    const struct Case {
        const char* routine;
        std::function<int(std::FILE*)> call;
        int failure;
    } cases[] = {
        {"SetMainVolume", [](std::FILE* f) { return sts::SetMainVolume(f, 5); }, 255},  // -1
        {"SetZoneIndOut", [](std::FILE* f) { return sts::SetZoneIndOut(f, 1, 2, 3); }, 0},
        {"SetTailFlag", [](std::FILE* f) { return sts::SetTailFlag(f, 1, 2, 3); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        ststest::SetFile file(before);
        EXPECT_EQ(RunLimited(file.Path(), Limit::FileSize, 10, c.call), c.failure);
        EXPECT_EQ(file.Bytes(), before);
    }
}

TEST(ClearZoneNameFaults, AFailedRemovalLeavesTheName) {
    // The name stands 200 KB into the file. The first limit refuses the NameLength write itself;
    // under the second the copy out fits and moving the tail forward fails part way.
    SetBuilder builder;
    builder.Gap(Bytes(200000, 0x22))
        .AddKeygroup({"C:/Samples/kick.wav", "", "", ""}, Bytes(100000, 0x33));
    const Bytes before = builder.Build();
    const long length = static_cast<long>(before.size());
    for (long limit : {length - 200000 - 10, length - 19 - 10}) {
        SCOPED_TRACE(limit);
        ststest::SetFile file(before);
        const int result = RunLimited(file.Path(), Limit::FileSize, limit,
                                      [](std::FILE* f) { return sts::ClearZoneName(f, 1, 1); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file.Bytes(), before);
    }
}

}  // namespace
