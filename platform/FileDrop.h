// Files dropped on a window from a file manager.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>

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

}  // namespace platform
