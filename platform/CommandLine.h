// A program's command line: --help, --version and the files it is started with.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// What a program takes on its command line, for the parser and its --help.
// The texts are marked QT_TRANSLATE_NOOP("CommandLine", ...) and printed in the installed
// language.
struct ProgramUsage {
    const char* program;       // the executable's name, as --version prints it
    const char* description;   // what the program does, one line
    const char* argument;      // the positional argument's name ("FILE")
    const char* argumentHelp;  // what that argument is
    bool many;                 // whether the argument may be given more than once
};

// The outcome of reading a command line.
struct CommandLine {
    QStringList files;              // the positional arguments, in order
    std::optional<int> exitStatus;  // set when the program ends at once with this status
};

// The program's arguments from main's argv, the program's name first.
QStringList RawArguments(int argc, char** argv);

// Reads `arguments` (the program's name first). --help prints the usage and --version
// "PROGRAM VERSION" on stdout, each with exit status 0; an unknown option or more arguments than
// the program takes print the reason on stderr, with exit status 2.
CommandLine ReadCommandLine(const QStringList& arguments, const ProgramUsage& usage);

// Answers --help and --version before the window system is reached, so that both work without a
// display: their exit status when `arguments` are well formed and ask for either, nothing
// otherwise (an argument the parser does not know may be one of Qt's own, such as -platform, and
// is left to ReadCommandLine once the application has taken those away).
std::optional<int> AnswerInfoOptions(const QStringList& arguments, const ProgramUsage& usage);

// The same from main's argv, before any application object exists, in the desktop's language:
// when the arguments ask for --help or --version, a core application (no display needed) is
// made for the time of the answer, with `program`'s translations installed (an application that
// is already there keeps the translations it has).
std::optional<int> AnswerInfoOptions(int argc, char** argv, const ProgramUsage& usage,
                                     const QString& program);

}  // namespace platform
