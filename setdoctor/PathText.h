// Paths, statuses and the jobs' texts as Set Doctor's windows show them: a path in the system's
// bytes turned into text to show and back, a status in words, a job's text in the installed
// language.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "jobs/Library.h"
#include "platform/JobTexts.h"
#include "setdoctor/DoctorJobTexts.h"

namespace setdoctor {

// A path as the system spells it, from text the user typed or a dialog answered.
inline std::string Sys(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A path as a window shows it (bytes that are no text shown as replacement characters).
inline QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A job's text (or reason), with the paths in it, in the installed language.
inline QString JobText(const std::string& text) {
    return platform::TranslateJobText(Shown(text), kDoctorJobTexts);
}

// A job's text of several lines, such as a report, each line translated on its own, its
// indent kept.
inline QString JobLines(const std::string& text) {
    QStringList lines = Shown(text).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' ')) {
            ++indent;
        }
        line = line.left(indent) + platform::TranslateJobText(line.mid(indent), kDoctorJobTexts);
    }
    return lines.join(QLatin1Char('\n'));
}

// The status in words (jobs::StatusText), in the installed language.
inline QString StatusWords(jobs::SampleStatus status) {
    const std::string_view text = jobs::StatusText(status);
    return platform::TranslateJobText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), kDoctorJobTexts);
}

}  // namespace setdoctor
