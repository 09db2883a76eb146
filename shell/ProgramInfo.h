// What a dialog program tells the shell about itself: its names, version and About texts.
#pragma once

namespace shell {

// The About texts are marked QT_TRANSLATE_NOOP("DialogTable", ...) and shown translated; a "%1"
// in the version line or the credit stands for the release (`version`), which keeps the texts
// the same from one release to the next. The names and the desktop id are never translated.
struct ProgramInfo {
    const char* name;          // the application's name, also every message box's title
    const char* version;       // the application's version: the release, STSKIT_VERSION
    const char* desktopName;   // the desktop entry's and the icon's id, "org.stskit.Valdry"
    const char* aboutEntry;    // the About entry's text; empty leaves the entry out
    const char* aboutCaption;  // the About dialog's caption
    const char* versionLine;   // the About dialog's first line
    const char* credit;        // the About dialog's credit, lines separated by "\n"
    int creditHeight;          // the credit's height in dialog units
    int aboutHeight;           // the About dialog's height in dialog units
};

}  // namespace shell
