// Valdry's application object: names the program and runs the modifier dialog.
#include "modifier/ValdryApp.h"

#include <QCoreApplication>

#include "modifier/ValdryDlg.h"

// Holds the program's fixed texts and builds its dialog, handing over the files it was started
// with. QT_TRANSLATE_NOOP only marks a text for translation; the lookup happens where it is shown.
const shell::ProgramInfo kValdryInfo = {
    "Valdry",
    STSKIT_VERSION,
    "org.stskit.Valdry",
    QT_TRANSLATE_NOOP("DialogTable", "&About Valdry..."),
    QT_TRANSLATE_NOOP("DialogTable", "About Valdry"),
    QT_TRANSLATE_NOOP("DialogTable", "Valdry Version 1.0"),
    QT_TRANSLATE_NOOP("DialogTable", "Free software, release %1\nLicense: GPL-3.0-or-later"),
    20,
    55,
};

const platform::ProgramUsage kValdryUsage = {
    "valdry",
    QT_TRANSLATE_NOOP("CommandLine",
                      "Writes volumes and outputs into many .sts sample-set files at once."),
    QT_TRANSLATE_NOOP("CommandLine", "FILE"),
    QT_TRANSLATE_NOOP(
        "CommandLine",
        "Sample-set files that \"Do It\" changes, in this order, without asking for files."),
    true,
};

CValdryApp::CValdryApp(QStringList files) : DialogApp(kValdryInfo), m_files(std::move(files)) {}

std::unique_ptr<QDialog> CValdryApp::CreateMainDialog() {
    auto dialog = std::make_unique<CValdryDlg>();
    // An empty list must not reach ChooseFiles: it would count as a choice, and "Do It" would run
    // over no files instead of asking for some.
    if (!m_files.isEmpty()) {
        dialog->ChooseFiles(m_files);
    }
    return dialog;
}
