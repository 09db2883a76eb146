// Checks that a text a window shows in German holds no English left over.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

namespace ststest {

// Whether the text holds a word of this suite's English texts that German never writes as it is
// (case counts: German writes "Set", "Sample-Set", "Keygroup" and "Zone" capitalised, "was" is a
// German word too, and "OK", "Valdry", "Mellish", ".sts" and ".wav" are the same in both).
inline bool HoldsEnglish(const QString& text) {
    static const QRegularExpression english(QStringLiteral(
        "\\b(it|its|is|are|were|the|of|to|and|not|no|or|with|for|file|files|folder|has|have|"
        "which|would|could|be|kept|new|names|than|any|far|larger|more|sample|samples|set|sets|"
        "regular|named|pipe|link|does|exist|read-only|use|by|another|program|bytes|long|wave|"
        "tag|records|run|past|end|keygroup|keygroups|zone|changed|written|added|select|selected|"
        "about|exit|do|please|enter|integer|between|switched|off|on|value|values|volume|only|"
        "free|software|release|license|try|cancelled|aborted|operation|indout|The|This|You|It|Its|"
        "Could|Cancelled|Not|No|Only|Main|Ind|Select|Exit|About|Do|Adding|Added|Nothing|Writing|"
        "Free|License|Try|Please|Duplicate|Set the)\\b"));
    return english.match(text).hasMatch();
}

// A text a window showed, and where (a control, a message, a tooltip).
struct Seen {
    std::string where;
    QString text;
};

// Holds three walks of the same windows, in English, in German and in English again, to one
// another: each text is met in the same place, English comes back as it was, a text `same` names
// stays as it is, and every other one is another text in German with no English left once
// `strip` has taken out what is no text of ours (paths, names, the system's reason).
template <typename Same, typename Strip>
void ExpectGermanWalk(const std::vector<Seen>& english, const std::vector<Seen>& german,
                      const std::vector<Seen>& englishAgain, Same same, Strip strip) {
    ASSERT_EQ(german.size(), english.size());
    ASSERT_EQ(englishAgain.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(english[i].where + ": " + english[i].text.toStdString());
        SCOPED_TRACE(german[i].text.toStdString());
        EXPECT_EQ(german[i].where, english[i].where);
        EXPECT_EQ(englishAgain[i].text, english[i].text);
        if (same(english[i])) {
            EXPECT_EQ(german[i].text, english[i].text);
            continue;
        }
        EXPECT_NE(german[i].text, english[i].text);
        const QString rest = strip(german[i].text);
        EXPECT_FALSE(HoldsEnglish(rest)) << rest.toStdString();
    }
}

}  // namespace ststest
