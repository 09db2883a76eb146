// Corvane's document: it holds nothing, so it reads and writes nothing.
#pragma once

#include <QObject>
#include <QString>
#include <cstdio>

class CCorvaneDoc : public QObject {
    Q_OBJECT

public:
    // untitledTitle: the title of a document that has no file, from the document template.
    explicit CCorvaneDoc(QString untitledTitle, QObject* parent = nullptr);

    // Starts the empty document afresh: no file, the untitled title. Always succeeds.
    bool OnNewDocument();
    // Makes the file at path the document's file. The file is opened and closed; nothing is
    // read from it. False, document unchanged, when it cannot be opened for reading or is a
    // folder; `reason`, when given, then tells why in the system's words.
    bool OnOpenDocument(const QString& path, QString* reason = nullptr);
    // Writes the document, which is nothing, to the file at path, creating or emptying it, and
    // makes it the document's file. False, document unchanged, when it cannot be written, with
    // the reason in `reason` as for OnOpenDocument.
    bool OnSaveDocument(const QString& path, QString* reason = nullptr);

    // The document's file as a full path; empty while it has none.
    const QString& PathName() const { return m_pathName; }
    // The file's name, or the untitled title.
    const QString& Title() const { return m_title; }

signals:
    void TitleChanged();

private:
    // Moves the document's content to or from an open file: there is none.
    void Serialize(std::FILE* file, bool storing);
    void SetPathName(const QString& path);

    QString m_untitledTitle;
    QString m_pathName;
    QString m_title;
};
