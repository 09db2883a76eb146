// Valdry's application object: names the program and runs the modifier dialog.
#include "modifier/ValdryApp.h"

#include "modifier/ValdryDlg.h"

const shell::ProgramInfo kValdryInfo = {
    "Valdry",
    "1.0.0.1",
    "valdry",
    "&About Valdry...",
    "About Valdry",
    "Valdry Version 1.0",
    "Batch edits .sts sample sets.\nThis is free software.",
    20,
    55,
};

CValdryApp::CValdryApp() : DialogApp(kValdryInfo) {}

std::unique_ptr<QDialog> CValdryApp::CreateMainDialog() {
    return std::make_unique<CValdryDlg>();
}
