// Reading the document template string.
#include "creator/DocTemplate.h"

#include <QCoreApplication>

namespace corvane {

// Splits the string once and finds parts by position, keeping empty ones so that later parts do
// not shift: "A\n\nB" gives B as FileNewName.
DocTemplateString::DocTemplateString(const QString& text)
    : m_parts(text.split(QLatin1Char('\n'))) {}

QString DocTemplateString::Get(Part part) const {
    // Past the end, value() gives an empty string where at() would be out of range.
    return m_parts.value(part);
}

QString DocTemplateString::UntitledTitle() const {
    const QString name = Get(DocName);
    return name.isEmpty() ? QCoreApplication::translate("corvane", "Untitled") : name;
}

QString FrameCaption(const QString& documentTitle, const QString& windowTitle) {
    return documentTitle + QStringLiteral(" - ") + windowTitle;
}

}  // namespace corvane
