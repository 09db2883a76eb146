// Valdry's application object and the texts it gives the shell.
#pragma once

#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Valdry's names, version and About texts.
extern const shell::ProgramInfo kValdryInfo;

class CValdryApp : public shell::DialogApp {
public:
    CValdryApp();

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override;
};
