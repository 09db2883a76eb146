// Reading the files of a drag.
#include "platform/FileDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

namespace platform {

// Filters a drag down to local files of one type, and carries a refusal from the drag's entry to
// its end. Enter sets the flag that Move and RefuseDrop read; Leave clears it, so the next drag
// starts fresh.
QStringList DroppedFiles(const QMimeData* data, QStringView suffix) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    QStringList files;
    for (const QUrl& url : data->urls()) {
        const QString file = url.toLocalFile();
        // toLocalFile gives an empty string for a URL that is not a local file, so one web link
        // empties the whole result.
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

void DragRefusal::Enter(QWidget* window, QDragEnterEvent* event, const QString& why) {
    m_refused = !why.isEmpty();
    // Accepted even when refused, so that the later move, leave and drop events still arrive.
    event->acceptProposedAction();
    if (m_refused) {
        SayDropRefused(window, event->position().toPoint(), why);
    } else {
        TakeBackDropRefusal();
    }
}

void DragRefusal::Move(QDragMoveEvent* event) const {
    if (m_refused) {
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
}

void DragRefusal::Leave() {
    m_refused = false;
    TakeBackDropRefusal();
}

bool DragRefusal::RefuseDrop(QDropEvent* event) {
    // Copied first, because Leave resets the flag.
    const bool refused = m_refused;
    Leave();
    if (refused) {
        event->ignore();
    }
    return refused;
}

}  // namespace platform
