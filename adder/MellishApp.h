// Mellish's application object and the texts it gives the shell.
#pragma once

#include <QString>
#include <string>

#include "platform/CommandLine.h"
#include "shell/DialogApp.h"
#include "shell/ProgramInfo.h"

// Mellish's names, version and About texts.
extern const shell::ProgramInfo kMellishInfo;
// Mellish's command line: the set file to add to.
extern const platform::ProgramUsage kMellishUsage;

// A text of the adding or of the set's facts (a message or a reason), written in English by the
// job, in the installed language.
QString MellishJobText(const std::string& text);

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
