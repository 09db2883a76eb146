// The empty document and its file.
#include "creator/CorvaneDoc.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Keeps the file name and title of a document that has no content. Opening and saving follow one
// path: the file is opened with C stdio under its native name, passed to Serialize, closed, and
// only then made the document's file by SetPathName. A failure on the way returns before
// SetPathName, so the old name and title stay.
std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Sets `reason`, when asked for, to the system's words for errno.
void SetSystemReason(QString* reason) {
    if (reason != nullptr) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    }
}

}  // namespace

// The title is copied from the member, as the parameter has been moved from by then; this needs
// m_untitledTitle declared before m_title.
CCorvaneDoc::CCorvaneDoc(QString untitledTitle, QObject* parent)
    : QObject(parent), m_untitledTitle(std::move(untitledTitle)), m_title(m_untitledTitle) {}

bool CCorvaneDoc::OnNewDocument() {
    SetPathName(QString());
    return true;
}

bool CCorvaneDoc::OnOpenDocument(const QString& path, QString* reason) {
    // A folder opens for reading on some systems; it is no document all the same.
    if (QFileInfo(path).isDir()) {
        if (reason != nullptr) {
            *reason = QCoreApplication::translate("CCorvaneDoc", "it is a folder, not a file");
        }
        return false;
    }
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (file == nullptr) {
        SetSystemReason(reason);
        return false;
    }
    Serialize(file, false);
    std::fclose(file);
    SetPathName(path);
    return true;
}

bool CCorvaneDoc::OnSaveDocument(const QString& path, QString* reason) {
    // "wb" creates the file or empties it at once, before anything is written.
    std::FILE* file = std::fopen(NativePath(path).c_str(), "wb");
    if (file == nullptr) {
        SetSystemReason(reason);
        return false;
    }
    Serialize(file, true);
    // Buffered bytes may reach the file only on closing, so a write error can first show here. The
    // stream is gone even when fclose fails and must not be closed again.
    if (std::fclose(file) != 0) {
        SetSystemReason(reason);
        return false;
    }
    SetPathName(path);
    return true;
}

void CCorvaneDoc::Serialize(std::FILE* /*file*/, bool /*storing*/) {}

// An empty path means no file. Otherwise `docs/kit.txt` opened from /home gives the path
// /home/docs/kit.txt and the title kit.txt. The signal comes last, so that its receivers see both
// new values.
void CCorvaneDoc::SetPathName(const QString& path) {
    if (path.isEmpty()) {
        m_pathName.clear();
        m_title = m_untitledTitle;
    } else {
        const QFileInfo info(path);
        m_pathName = info.absoluteFilePath();
        m_title = info.fileName();
    }
    emit TitleChanged();
}
