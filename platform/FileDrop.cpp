// Reading the files of a drag.
#include "platform/FileDrop.h"

#include <QMimeData>
#include <QUrl>

namespace platform {

QStringList DroppedFiles(const QMimeData* data, QStringView suffix) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    QStringList files;
    for (const QUrl& url : data->urls()) {
        const QString file = url.toLocalFile();
        if (file.isEmpty() || !file.endsWith(suffix, Qt::CaseInsensitive)) {
            return {};
        }
        files.push_back(file);
    }
    return files;
}

}  // namespace platform
