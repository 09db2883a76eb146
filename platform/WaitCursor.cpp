// The wait cursor over the whole application.
#include "platform/WaitCursor.h"

#include <QApplication>

namespace platform {

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

}  // namespace platform
