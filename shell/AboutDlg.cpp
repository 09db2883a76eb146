// The About dialog: icon, version line, credit and OK.
#include "shell/AboutDlg.h"

#include "shell/ProgramIcon.h"

namespace shell {

using platform::ControlKind;

platform::DialogTemplate CAboutDlg::Template(const ProgramInfo& info) {
    using platform::kIdOk;
    using platform::kIdStatic;
    constexpr ControlKind kIcon = ControlKind::Icon;
    constexpr ControlKind kStatic = ControlKind::Static;
    constexpr ControlKind kDefault = ControlKind::DefaultButton;
    // clang-format off
    return {kTemplateId, info.aboutCaption, 217, info.aboutHeight, "MS Sans Serif", 8, {
        // id        kind      text               x   y    w   h                  style
        {kIdStatic, kIcon,    "",                11, 17,  20, 20,                 platform::kPlain},
        {kIdStatic, kStatic,  info.versionLine,  40, 10, 119,  8,                 platform::kPlain},
        {kIdStatic, kStatic,  info.credit,       40, 25, 119, info.creditHeight, platform::kPlain},
        {kIdOk,     kDefault, "OK",             178,  7,  32, 14,                 platform::kTabStop},
    }};
    // clang-format on
}

CAboutDlg::CAboutDlg(const ProgramInfo& info, QWidget* parent)
    : TableDialog(Template(info), parent) {
    setWindowIcon(ProgramIcon(info));
}

}  // namespace shell
