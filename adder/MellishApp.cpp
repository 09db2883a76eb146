// Mellish's application object: names the program and runs the adder dialog.
#include "adder/MellishApp.h"

#include "adder/MellishDlg.h"

// The credit's four lines each fit the About dialog's 119 units of width.
const shell::ProgramInfo kMellishInfo = {
    "Mellish",
    "1.0.0.1",
    "mellish",
    "&About Mellish...",
    "About Mellish",
    "Mellish Version 1.0b",
    "Adds .wav samples to .sts sets.\n"
    "For new sets, try Corvane.\n"
    "Free software, not connected\n"
    "with the sampler's maker.",
    40,
    71,
};

// No control container to enable before the rest of the start-up: Qt's dialogs host no
// embedded controls of that kind (DialogApp::Run notes the other start-up settings).
CMellishApp::CMellishApp() : DialogApp(kMellishInfo) {}

std::unique_ptr<QDialog> CMellishApp::CreateMainDialog() {
    return std::make_unique<CMellishDlg>();
}
