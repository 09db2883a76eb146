// Valdry's application object and the texts it gives the shell.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "platform/CommandLine.h"
#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Valdry's names, version and About texts.
extern const shell::ProgramInfo kValdryInfo;
// Valdry's command line: the set files to change.
extern const platform::ProgramUsage kValdryUsage;

// A text of the batch (a stop's message or a reason), written in English by the job, in the
// installed language.
QString ValdryJobText(const std::string& text);

class CValdryApp : public shell::DialogApp {
public:
    // `files`, when there are any, are the files that "Do It" changes, without the file dialog.
    explicit CValdryApp(QStringList files = {});

protected:
    std::unique_ptr<QDialog> CreateMainDialog() override;

private:
    QStringList m_files;
};
