// The program icon, from the pictures of the program's desktop id.
#include "shell/ProgramIcon.h"

#include "platform/ProgramIcon.h"

namespace shell {

QIcon ProgramIcon(const ProgramInfo& info) {
    return platform::ProgramIcon(QString::fromUtf8(info.desktopName));
}

}  // namespace shell
