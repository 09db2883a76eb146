// Reading the files of a drag.
#include "platform/FileDrop.h"

#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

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

void SayDropRefused(QWidget* window, QPoint at, const QString& why) {
    if (window != nullptr) {
        QToolTip::showText(window->mapToGlobal(at), why, window);
    }
}

void TakeBackDropRefusal() {
    QToolTip::hideText();
}

}  // namespace platform
