// The program icon of a dialog program.
#pragma once

#include <QIcon>

#include "shell/ProgramInfo.h"

namespace shell {

// The program's own icon (its desktop id's), with its 16, 32 and 48 px pictures.
QIcon ProgramIcon(const ProgramInfo& info);

}  // namespace shell
