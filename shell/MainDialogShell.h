// What the shell adds to a program's main dialog: the About entry of its context menu and F1.
//
// The window icon is set by the dialog itself (ProgramIcon); the platform draws a minimized
// window's icon from it, so a main dialog needs no painting or drag-icon handler of its own.
#pragma once

class QAction;
class QWidget;

namespace shell {

struct ProgramInfo;

// Puts the About entry (info.aboutEntry) into the dialog's context menu, which a right-click on
// the dialog opens, with F1 as its key; choosing it runs the About dialog modally. Adds nothing and
// answers nullptr when the entry's text is empty.
QAction* AddAboutEntry(QWidget& dialog, const ProgramInfo& info);

}  // namespace shell
