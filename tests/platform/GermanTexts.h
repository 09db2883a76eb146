// Checks that a text a window shows in German holds no English left over.
#pragma once

#include <QRegularExpression>
#include <QString>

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

}  // namespace ststest
