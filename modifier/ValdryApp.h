// Valdry's application object and the texts it gives the shell.
#pragma once

#include <QStringList>

#include "platform/CommandLine.h"
#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Valdry's names, version and About texts.
extern const shell::ProgramInfo kValdryInfo;
// Valdry's command line: the set files to change.
extern const platform::ProgramUsage kValdryUsage;

class CValdryApp : public shell::DialogApp {
public:
    // `files`, when there are any, are the files that "Do It" changes, without the file dialog.
    explicit CValdryApp(QStringList files = {});

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override;

private:
    QStringList m_files;
};
