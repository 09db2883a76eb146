// The About dialog of a dialog program.
#pragma once

#include "platform/DialogTable.h"
#include "shell/ProgramInfo.h"

namespace shell {

class CAboutDlg : public platform::TableDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 100;

    explicit CAboutDlg(const ProgramInfo& info, QWidget* parent = nullptr);

    // Dialog 100 with the program's caption, version line and credit.
    static platform::DialogTemplate Template(const ProgramInfo& info);
};

}  // namespace shell
