// A program's icon as its windows show it.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// The icon `id` (such as "org.stskit.Valdry") with its 16, 32 and 48 px pictures, from the
// resources that the program links (data/icons). Null when the program links none of that id.
QIcon ProgramIcon(const QString& id);

}  // namespace platform
