// The jobs' and the commit path's texts in the language installed. The jobs write their messages
// and reasons in English, with a path, a count or the system's own reason put into them; here
// each is found among the texts a translation knows, whole or as a pattern, and put together
// again in the other language.
#pragma once

#include <QString>
#include <span>

namespace platform {

// A job's English text, such as "it is read-only" or "it has 2 names (hard links), which
// replacing it would split", in the installed language: a text of the shared table or of
// `programTexts` (each marked with QT_TRANSLATE_NOOP("jobs", ...), so that the program's own .ts
// file holds it) is translated whole; a pattern among them, with %1, %2... where the job puts a
// path, a count or another text, is translated with each of those parts translated in turn
// (a part no table knows, such as a path or the system's reason, stays as it is). A text no table
// knows comes back as it is.
QString TranslateJobText(const QString& text, std::span<const char* const> programTexts = {});

}  // namespace platform
