// Mellish's application object: names the program and runs the adder dialog.
#include "adder/MellishApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "adder/MellishDlg.h"

// The credit's four lines each fit the About dialog's 119 units of width.
const shell::ProgramInfo kMellishInfo = {
    "Mellish",
    STSKIT_VERSION,
    "org.stskit.Mellish",
    QT_TRANSLATE_NOOP("DialogTable", "&About Mellish..."),
    QT_TRANSLATE_NOOP("DialogTable", "About Mellish"),
    QT_TRANSLATE_NOOP("DialogTable", "Mellish Version 1.0b"),
    QT_TRANSLATE_NOOP("DialogTable",
                      "Free software, release %1\n"
                      "License: GPL-3.0-or-later\n"
                      "For new sets, try Corvane.\n"
                      "Not tied to the sampler's maker."),
    40,
    71,
};

// No control container to enable before the rest of the start-up: Qt's dialogs host no
// embedded controls of that kind (DialogApp::Run notes the other start-up settings).
const platform::ProgramUsage kMellishUsage = {
    "mellish",
    QT_TRANSLATE_NOOP("CommandLine",
                      "Adds .wav samples to the empty keygroups of a .sts sample set."),
    QT_TRANSLATE_NOOP("CommandLine", "FILE"),
    QT_TRANSLATE_NOOP(
        "CommandLine",
        "The sample-set file to add to, chosen and remembered as with \"Select .sts\"."),
    false,
};

CMellishApp::CMellishApp(QString setFile)
    : DialogApp(kMellishInfo), m_setFile(std::move(setFile)) {}

std::unique_ptr<QDialog> CMellishApp::CreateMainDialog() {
    auto dialog = std::make_unique<CMellishDlg>();
    if (!m_setFile.isEmpty()) {
        // The file dialog answers full paths; one typed in a terminal is taken from its folder.
        const QString path = QFileInfo(m_setFile).absoluteFilePath();
        dialog->ChooseSetFile(QFile::encodeName(path).toStdString());
    }
    return dialog;
}
