// Mellish's application object and the texts it gives the shell.
#pragma once

#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Mellish's names, version and About texts.
extern const shell::ProgramInfo kMellishInfo;

class CMellishApp : public shell::DialogApp {
public:
    CMellishApp();

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override;
};
