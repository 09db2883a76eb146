// The command line of the three programs, read with Qt's parser.
#include "platform/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "platform/Translation.h"

namespace platform {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;

// A text of a program's usage, marked QT_TRANSLATE_NOOP("CommandLine", ...) where it is written.
QString Tr(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// The parser for `usage`, with -h/--help and -v/--version. The help text names the program by
// its executable, whatever the application's title.
struct Parser {
    explicit Parser(const ProgramUsage& usage)
        : help({QStringLiteral("h"), QStringLiteral("help")},
               QCoreApplication::translate("CommandLine", "Show this help and exit.")),
          version({QStringLiteral("v"), QStringLiteral("version")},
                  QCoreApplication::translate("CommandLine", "Show the release and exit.")) {
        parser.setApplicationDescription(Tr(usage.description));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(Tr(usage.argument), Tr(usage.argumentHelp), Syntax(usage));
    }

    // "[FILE]" or "[FILE...]".
    static QString Syntax(const ProgramUsage& usage) {
        return QStringLiteral("[%1%2]").arg(Tr(usage.argument),
                                            usage.many ? QStringLiteral("...") : QString());
    }

    // The answer to --help or --version, if either was given.
    std::optional<int> Answer(const ProgramUsage& usage) {
        if (parser.isSet(help)) {
            QString text = parser.helpText();
            // Qt's text names the executable by its path; the usage line shows its bare name.
            const qsizetype end = text.indexOf(QLatin1Char('\n'));
            text.replace(0, end,
                         QCoreApplication::translate("CommandLine", "Usage: %1 [options] %2")
                             .arg(QString::fromUtf8(usage.program), Syntax(usage)));
            Print(stdout, text);
            return kExitDone;
        }
        if (parser.isSet(version)) {
            Print(stdout, QStringLiteral("%1 %2\n").arg(QString::fromUtf8(usage.program),
                                                        QStringLiteral(STSKIT_VERSION)));
            return kExitDone;
        }
        return std::nullopt;
    }

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
};

}  // namespace

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

CommandLine ReadCommandLine(const QStringList& arguments, const ProgramUsage& usage) {
    Parser parser(usage);
    const QString program = QString::fromUtf8(usage.program);
    if (!parser.parser.parse(arguments)) {
        Print(stderr, QCoreApplication::translate("CommandLine", "%1: %2\nTry '%1 --help'.\n")
                          .arg(program, parser.parser.errorText()));
        return {{}, kExitUsage};
    }
    if (const std::optional<int> status = parser.Answer(usage)) {
        return {{}, status};
    }
    const QStringList files = parser.parser.positionalArguments();
    if (!usage.many && files.size() > 1) {
        Print(stderr, QCoreApplication::translate("CommandLine",
                                                  "%1: takes one %2, not %3\nTry '%1 --help'.\n")
                          .arg(program, Tr(usage.argument), files.join(QLatin1Char(' '))));
        return {{}, kExitUsage};
    }
    return {files, std::nullopt};
}

std::optional<int> AnswerInfoOptions(const QStringList& arguments, const ProgramUsage& usage) {
    Parser parser(usage);
    if (!parser.parser.parse(arguments)) {
        return std::nullopt;
    }
    return parser.Answer(usage);
}

std::optional<int> AnswerInfoOptions(int argc, char** argv, const ProgramUsage& usage,
                                     const QString& program) {
    const QStringList arguments = RawArguments(argc, argv);
    Parser parser(usage);
    if (!parser.parser.parse(arguments) ||
        (!parser.parser.isSet(parser.help) && !parser.parser.isSet(parser.version))) {
        return std::nullopt;
    }
    if (QCoreApplication::instance() != nullptr) {
        return AnswerInfoOptions(arguments, usage);
    }
    // A core application needs no display; it lives only to hold the translators.
    int count = argc;
    const QCoreApplication core(count, argv);
    InstallTranslations(program);
    return AnswerInfoOptions(arguments, usage);
}

}  // namespace platform
