// The program icon that Valdry and Mellish share.
#pragma once

#include <QIcon>

namespace shell {

// The icon with its 32x32 and 16x16 pictures.
QIcon ProgramIcon();

}  // namespace shell
