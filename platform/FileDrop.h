// Files dropped on a window from a file manager.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace platform {

// The local files a drag carries, in its order, when there is at least one and every one of them
// ends in `suffix` (".sts", any case); empty otherwise, so that a drag holding anything else is
// refused as a whole.
QStringList DroppedFiles(const QMimeData* data, QStringView suffix);

// Says why a drag over `window` is refused, in a tooltip beside `at` (the drag's position in the
// window), where the user's eyes are; the tooltip stays until TakeBackDropRefusal or the next
// one. A window calls it when it ignores a drag on entering, and takes it back when the drag
// leaves.
void SayDropRefused(QWidget* window, QPoint at, const QString& why);
void TakeBackDropRefusal();

// A window's refusal of the drags it does not take. A window that ignores a drag on entering is
// never told that it left, so a refused drag is taken on entering and said why beside
// (SayDropRefused), its moves and its drop are refused, and the words go when it leaves or drops.
// The window calls these from its drag and drop handlers.
class DragRefusal {
public:
    // On entering: an empty `why` takes the drag; any other says why and refuses it.
    void Enter(QWidget* window, QDragEnterEvent* event, const QString& why);
    void Move(QDragMoveEvent* event) const;
    void Leave();
    // On the drop: true, the drop refused, for a refused drag; false for the window to take it.
    bool RefuseDrop(QDropEvent* event);

private:
    bool m_refused = false;
};

}  // namespace platform
