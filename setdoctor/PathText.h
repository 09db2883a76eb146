// Paths and statuses as Set Doctor's windows show them: a path in the system's bytes turned into
// text to show and back, and a status in words.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

#include "jobs/Library.h"

namespace setdoctor {

// A path as the system spells it, from text the user typed or a dialog answered.
inline std::string Sys(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A path as a window shows it (bytes that are no text shown as replacement characters).
inline QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The status in words (jobs::StatusText).
inline QString StatusWords(jobs::SampleStatus status) {
    const std::string_view text = jobs::StatusText(status);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace setdoctor
