// The document template string: the seven parts, separated by line feeds, that name a program's
// window, its documents and their files.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

class DocTemplateString {
public:
    enum Part {
        WindowTitle,
        DocName,
        FileNewName,
        FilterName,
        FilterExtension,
        RegistryFileTypeId,
        RegistryFileTypeName,
    };

    explicit DocTemplateString(const QString& text);

    // The part's text; empty when the string does not reach it.
    QString Get(Part part) const;

    // The title of a document that has no file yet: the document name, or "Untitled" when the
    // template names none.
    QString UntitledTitle() const;

private:
    QStringList m_parts;
};

// The frame's caption for a document: its title, a dash, the window title.
QString FrameCaption(const QString& documentTitle, const QString& windowTitle);

}  // namespace corvane
