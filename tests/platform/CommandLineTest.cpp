// The programs' command line: files, --help, --version and the usage errors.
#include <gtest/gtest.h>

#include "platform/CommandLine.h"

namespace {

// Feeds made-up argument lists to ReadCommandLine and AnswerInfoOptions and checks the files, exit
// status and output they answer with. ReadWith captures both streams around a full reading and
// hands them on with the result. An unset status lets the program go on with its files, 0 means
// help or version was answered, and 2 is a usage error. The last flag of the two usages decides
// whether a second file is let through or refused.
const platform::ProgramUsage kMany = {"valdry", "Changes sets.", "FILE", "Sets to change.", true};
const platform::ProgramUsage kOne = {"mellish", "Adds samples.", "FILE", "The set.", false};

struct Read {
    platform::CommandLine line;
    std::string out;
    std::string err;
};

// The captures have to start before the call, and fetching a captured text also ends its capture.
// Both are fetched on each call, since gtest allows only one open capture per stream and the next
// case starts its own.
Read ReadWith(const QStringList& arguments, const platform::ProgramUsage& usage) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Read read{platform::ReadCommandLine(arguments, usage), {}, {}};
    read.out = testing::internal::GetCapturedStdout();
    read.err = testing::internal::GetCapturedStderr();
    return read;
}

TEST(CommandLine, FilesPassThroughInTheirOrder) {
    const struct {
        QStringList arguments;
        // A reference is enough here: both usages live at namespace scope and outlast the table.
        const platform::ProgramUsage& usage;
        QStringList files;
    } cases[] = {
        {{"/usr/bin/valdry"}, kMany, {}},
        {{"valdry", "b.sts", "missing.sts", "a b.sts"}, kMany, {"b.sts", "missing.sts", "a b.sts"}},
        {{"valdry", "--", "--json.sts"}, kMany, {"--json.sts"}},
        {{"mellish", "/sets/Drums.sts"}, kOne, {"/sets/Drums.sts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Read read = ReadWith(c.arguments, c.usage);
        EXPECT_FALSE(read.line.exitStatus.has_value());
        EXPECT_EQ(read.line.files, c.files);
        // Joined, the two streams need one check: a character on either makes it fail.
        EXPECT_EQ(read.out + read.err, "");
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStdoutAndEndTheProgram) {
    for (const char* option : {"--version", "-v"}) {
        const Read read = ReadWith({"/opt/x/valdry", option, "a.sts"}, kMany);
        EXPECT_EQ(read.line.exitStatus, 0);
        EXPECT_EQ(read.out, "valdry " STSKIT_VERSION "\n");
    }
    for (const char* option : {"--help", "-h"}) {
        const Read read = ReadWith({"/opt/x/mellish", option}, kOne);
        EXPECT_EQ(read.line.exitStatus, 0);
        // rfind with position 0 can match only at the very start, so 0 means "begins with this"
        // and a text found further on gives npos.
        EXPECT_EQ(read.out.rfind("Usage: mellish [options] [FILE]\nAdds samples.\n", 0), 0u)
            << read.out;
        EXPECT_NE(read.out.find("--version"), std::string::npos);
        EXPECT_NE(read.out.find("The set."), std::string::npos);
    }
}

TEST(CommandLine, UsageErrorsGoToStderrWithStatusTwo) {
    const struct {
        QStringList arguments;
        const platform::ProgramUsage& usage;
        const char* says;
    } cases[] = {
        {{"valdry", "--bogus", "a.sts"}, kMany, "valdry: Unknown option 'bogus'."},
        {{"mellish", "a.sts", "b.sts"}, kOne, "mellish: takes one FILE, not a.sts b.sts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Read read = ReadWith(c.arguments, c.usage);
        EXPECT_EQ(read.line.exitStatus, 2);
        EXPECT_EQ(read.out, "");
        EXPECT_EQ(read.err.rfind(c.says, 0), 0u) << read.err;
    }
}

// Before the application exists, Qt's own options are still in the arguments: the early answer
// leaves any line it cannot read to the full reading.
TEST(CommandLine, EarlyAnswerOnlyForHelpOrVersion) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(platform::AnswerInfoOptions({"valdry", "--version"}, kMany), 0);
    EXPECT_EQ(platform::AnswerInfoOptions({"valdry", "a.sts"}, kMany), std::nullopt);
    EXPECT_EQ(platform::AnswerInfoOptions({"valdry", "-platform", "offscreen", "--version"}, kMany),
              std::nullopt);
    // One capture spans all three calls, so a single version line also shows that the two calls
    // answering nullopt printed nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "valdry " STSKIT_VERSION "\n");
}

}  // namespace
