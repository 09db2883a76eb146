// The program icon, built from its two pictures.
#include "shell/ProgramIcon.h"

#include <QPixmap>

#include "shell/icons/Program16.xpm"
#include "shell/icons/Program32.xpm"

namespace shell {

QIcon ProgramIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(program32_xpm));
    icon.addPixmap(QPixmap(program16_xpm));
    return icon;
}

}  // namespace shell
