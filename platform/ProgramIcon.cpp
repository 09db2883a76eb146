// A program's icon, from its PNG pictures in the resources.
#include "platform/ProgramIcon.h"

#include <QFile>

namespace platform {

QIcon ProgramIcon(const QString& id) {
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        const QString path = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(id);
        if (QFile::exists(path)) {
            icon.addFile(path, QSize(size, size));
        }
    }
    return icon;
}

}  // namespace platform
