// Files dropped on a window from a file manager.
#pragma once

#include <QStringList>
#include <QStringView>

class QMimeData;

namespace platform {

// The local files a drag carries, in its order, when there is at least one and every one of them
// ends in `suffix` (".sts", any case); empty otherwise, so that a drag holding anything else is
// refused as a whole.
QStringList DroppedFiles(const QMimeData* data, QStringView suffix);

}  // namespace platform
