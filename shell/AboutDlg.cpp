// The About dialog: icon, version line, credit and OK.
#include "shell/AboutDlg.h"

#include <QCoreApplication>

#include "shell/ProgramIcon.h"

namespace shell {

using platform::ControlKind;

namespace {

// The places of the version line and the credit in the template.
constexpr std::size_t kVersionLine = 1;
constexpr std::size_t kCredit = 2;

}  // namespace

platform::DialogTemplate CAboutDlg::Template(const ProgramInfo& info) {
    using platform::kIdOk;
    using platform::kIdStatic;
    constexpr ControlKind kIcon = ControlKind::Icon;
    constexpr ControlKind kStatic = ControlKind::Static;
    constexpr ControlKind kDefault = ControlKind::DefaultButton;
    // clang-format off
    return {kTemplateId, info.aboutCaption, 217, info.aboutHeight, "MS Sans Serif", 8, {
        // id        kind      text                                      x   y    w   h                 style
        {kIdStatic, kIcon,    "",                                       11, 17,  20, 20,                platform::kPlain},
        {kIdStatic, kStatic,  info.versionLine,                         40, 10, 119,  8,                platform::kPlain},
        {kIdStatic, kStatic,  info.credit,                              40, 25, 119, info.creditHeight, platform::kPlain},
        {kIdOk,     kDefault, QT_TRANSLATE_NOOP("DialogTable", "OK"), 178,  7,  32, 14,                platform::kTabStop},
    }};
    // clang-format on
}

CAboutDlg::CAboutDlg(const ProgramInfo& info, QWidget* parent)
    : TableDialog(Template(info), parent) {
    setWindowIcon(ProgramIcon(info));
    // The release goes into the translated texts where they hold "%1".
    const QString version = QString::fromUtf8(info.version);
    SetControlText(kVersionLine,
                   platform::TableText(info.versionLine).replace(QStringLiteral("%1"), version));
    SetControlText(kCredit,
                   platform::TableText(info.credit).replace(QStringLiteral("%1"), version));
}

}  // namespace shell
