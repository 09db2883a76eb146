// The application object of a program whose whole interface is one modal dialog.
#pragma once

#include <memory>

#include "shell/ProgramInfo.h"

class QDialog;

namespace shell {

class DialogApp {
public:
    // Gives the running QApplication the program's name, version, desktop name and icon.
    explicit DialogApp(const ProgramInfo& info);
    virtual ~DialogApp() = default;
    DialogApp(const DialogApp&) = delete;
    DialogApp& operator=(const DialogApp&) = delete;

    // Runs the main dialog modally and returns when it closes, however it closed; the answer is
    // the program's exit status, 0.
    int Run();

protected:
    virtual std::unique_ptr<QDialog> CreateMainDialog() = 0;
};

}  // namespace shell
