// The jobs' texts translated whole or as patterns.
#include "platform/JobTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr char kContext[] = "jobs";

// The texts the commit path and the jobs give in every program: the reasons why a file was not
// read or written, and why a file is no sample set.
constexpr const char* kSharedTexts[] = {
    QT_TRANSLATE_NOOP("jobs", "it is a folder, not a file"),
    QT_TRANSLATE_NOOP("jobs", "it is a named pipe, not a regular file"),
    QT_TRANSLATE_NOOP("jobs", "it is a socket, not a regular file"),
    QT_TRANSLATE_NOOP("jobs", "it is a device, not a regular file"),
    QT_TRANSLATE_NOOP("jobs", "it is not a regular file"),
    QT_TRANSLATE_NOOP("jobs", "it is in use by another program"),
    QT_TRANSLATE_NOOP("jobs", "it is a link to a file that does not exist"),
    QT_TRANSLATE_NOOP("jobs", "it is read-only"),
    QT_TRANSLATE_NOOP("jobs", "the path holds a NUL byte"),
    QT_TRANSLATE_NOOP("jobs", "it has %1 names (hard links), which replacing it would split"),
    QT_TRANSLATE_NOOP("jobs", "the file beside it, %1, is not a regular file"),
    QT_TRANSLATE_NOOP("jobs", "%1 could not be kept on a new file (%2)"),
    QT_TRANSLATE_NOOP("jobs", "its owner and group"),
    QT_TRANSLATE_NOOP("jobs", "its mode"),
    QT_TRANSLATE_NOOP("jobs", "its extended attribute %1"),
    QT_TRANSLATE_NOOP("jobs", "its file flags"),
    QT_TRANSLATE_NOOP("jobs", "its attributes"),
    QT_TRANSLATE_NOOP("jobs", "no file can be made in the folder %1 (%2)"),
    QT_TRANSLATE_NOOP("jobs", "it is %1 bytes, far larger than any sample set"),
    QT_TRANSLATE_NOOP("jobs", "it is %1 bytes, far more than any sample set"),
    QT_TRANSLATE_NOOP("jobs", "it is %1 bytes long"),
    QT_TRANSLATE_NOOP("jobs", "the disk could not be flushed before it (%1)"),
    QT_TRANSLATE_NOOP("jobs", "the working copy in memory failed"),
    QT_TRANSLATE_NOOP("jobs", "no working copy could be made"),
    QT_TRANSLATE_NOOP("jobs", "%1 is a link, and nothing is written through one"),
    QT_TRANSLATE_NOOP("jobs", "it is not a sample set (%1)"),
    // Why a file is no sample set.
    QT_TRANSLATE_NOOP("jobs", "it is larger than %1 MiB"),
    QT_TRANSLATE_NOOP("jobs", "it is a wave file"),
    QT_TRANSLATE_NOOP("jobs", "it has no \"CWDT\" tag"),
    QT_TRANSLATE_NOOP("jobs", "its keygroup records run past its end"),
};

// A text with %1, %2... in it: the regular expression that finds it in a job's text, and the
// order in which its parts are captured.
struct Pattern {
    QRegularExpression expression;
    std::vector<int> numbers;  // the placeholder number of each captured part, in order
};

// The pattern of `english`, or nothing (an invalid expression) when it has no placeholder.
Pattern MakePattern(const QString& english) {
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    Pattern pattern;
    QString expression = QStringLiteral("^");
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(english); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        expression += QRegularExpression::escape(english.mid(from, found.capturedStart() - from));
        expression += QStringLiteral("(.+)");
        pattern.numbers.push_back(found.captured(1).toInt());
        from = found.capturedEnd();
    }
    if (pattern.numbers.empty()) {
        return {};
    }
    expression += QRegularExpression::escape(english.mid(from)) + QStringLiteral("$");
    pattern.expression.setPattern(expression);
    pattern.expression.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// The pattern of each text, made once: the English texts do not change with the language. A
// pattern is in use while the parts it captured are translated, which makes the patterns of
// other texts: the map keeps every pattern where it is as it grows.
const Pattern& PatternOf(const char* english) {
    static std::unordered_map<const char*, Pattern> made;
    auto found = made.find(english);
    if (found == made.end()) {
        found = made.emplace(english, MakePattern(QString::fromUtf8(english))).first;
    }
    return found->second;
}

QString Translate(const QString& text, std::span<const char* const> programTexts, int depth);

// `text` translated by one of `texts`, whole or as a pattern; false when none of them fits.
bool TranslateBy(std::span<const char* const> texts, const QString& text,
                 std::span<const char* const> programTexts, int depth, QString& translated) {
    for (const char* english : texts) {
        if (text == QLatin1String(english)) {
            translated = QCoreApplication::translate(kContext, english);
            return true;
        }
    }
    for (const char* english : texts) {
        // Held by reference: translating the parts below may add patterns to the table, which
        // keeps those it holds where they are.
        const Pattern& pattern = PatternOf(english);
        if (pattern.numbers.empty()) {
            continue;
        }
        const QRegularExpressionMatch found = pattern.expression.match(text);
        if (!found.hasMatch()) {
            continue;
        }
        QHash<int, QString> parts;
        for (std::size_t i = 0; i < pattern.numbers.size(); ++i) {
            parts.insert(pattern.numbers[i], Translate(found.captured(static_cast<int>(i) + 1),
                                                       programTexts, depth + 1));
        }
        // Each part goes in where its number stands in the translation, which may put the parts
        // in another order than the English text has them; in one pass, so that a part which
        // itself holds "%2" is left as it is.
        const QString translation = QCoreApplication::translate(kContext, english);
        translated.clear();
        for (qsizetype at = 0; at < translation.size(); ++at) {
            if (translation[at] == QLatin1Char('%') && at + 1 < translation.size() &&
                parts.contains(translation[at + 1].digitValue())) {
                translated += parts.value(translation[at + 1].digitValue());
                ++at;
            } else {
                translated += translation[at];
            }
        }
        return true;
    }
    return false;
}

QString Translate(const QString& text, std::span<const char* const> programTexts, int depth) {
    // A part is a path, a count or a text of the tables; a part of a part is as deep as any job
    // puts them.
    constexpr int kDeepest = 4;
    QString translated;
    if (depth <= kDeepest && (TranslateBy(programTexts, text, programTexts, depth, translated) ||
                              TranslateBy(kSharedTexts, text, programTexts, depth, translated))) {
        return translated;
    }
    return text;
}

}  // namespace

QString TranslateJobText(const QString& text, std::span<const char* const> programTexts) {
    return Translate(text, programTexts, 0);
}

}  // namespace platform
