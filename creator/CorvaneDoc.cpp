// The empty document and its file.
#include "creator/CorvaneDoc.h"

#include <QFile>
#include <QFileInfo>
#include <string>
#include <utility>

namespace {

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CCorvaneDoc::CCorvaneDoc(QString untitledTitle, QObject* parent)
    : QObject(parent), m_untitledTitle(std::move(untitledTitle)), m_title(m_untitledTitle) {}

bool CCorvaneDoc::OnNewDocument() {
    SetPathName(QString());
    return true;
}

bool CCorvaneDoc::OnOpenDocument(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return false;
    }
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    Serialize(file, false);
    std::fclose(file);
    SetPathName(path);
    return true;
}

bool CCorvaneDoc::OnSaveDocument(const QString& path) {
    std::FILE* file = std::fopen(NativePath(path).c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    Serialize(file, true);
    if (std::fclose(file) != 0) {
        return false;
    }
    SetPathName(path);
    return true;
}

void CCorvaneDoc::Serialize(std::FILE* /*file*/, bool /*storing*/) {}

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
