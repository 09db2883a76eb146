// Mellish's application object and the texts it gives the shell.
#pragma once

#include <QString>

#include "platform/CommandLine.h"
#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Mellish's names, version and About texts.
extern const shell::ProgramInfo kMellishInfo;
// Mellish's command line: the set file to add to.
extern const platform::ProgramUsage kMellishUsage;

class CMellishApp : public shell::DialogApp {
public:
    // A non-empty `setFile` is chosen (made absolute) and remembered as "Select .sts" does when
    // the dialog starts.
    explicit CMellishApp(QString setFile = {});

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override;

private:
    QString m_setFile;
};
