// Corvane's resources: command ids, the menu, accelerator and toolbar tables, the strings, the
// About dialog and the pictures.
#pragma once

#include <QIcon>
#include <QKeyCombination>
#include <QPixmap>
#include <QString>
#include <vector>

#include "platform/DialogTable.h"

namespace corvane {

// The id shared by the menu, the accelerators, the toolbar, the document template string and
// the program icon.
inline constexpr int kIdResource = 128;

// Commands, as the menu, the accelerators and the toolbar send them.
inline constexpr int kIdFileNew = 57600;
inline constexpr int kIdFileOpen = 57601;
inline constexpr int kIdFileSave = 57603;
inline constexpr int kIdEditCopy = 57634;
inline constexpr int kIdEditCut = 57635;
inline constexpr int kIdEditPaste = 57637;
inline constexpr int kIdEditUndo = 57643;
inline constexpr int kIdAppAbout = 57664;
inline constexpr int kIdAppExit = 57665;
inline constexpr int kIdNextPane = 57680;
inline constexpr int kIdPrevPane = 57681;
inline constexpr int kIdViewToolbar = 59392;
inline constexpr int kIdViewStatusBar = 59393;
// The program's own command, in the range the framework leaves to programs.
inline constexpr int kIdFileTemplate = 32771;

// A separator in the menu and toolbar tables; the message pane in the status bar's.
inline constexpr int kIdSeparator = 0;

// The bars take the ids of the commands that show and hide them.
inline constexpr int kIdToolBar = kIdViewToolbar;
inline constexpr int kIdStatusBar = kIdViewStatusBar;

// Status bar panes, after the message pane.
inline constexpr int kIdIndicatorCaps = 59137;
inline constexpr int kIdIndicatorNum = 59138;
inline constexpr int kIdIndicatorScrl = 59139;

// Strings of the program's own.
inline constexpr int kIdsAppTitle = 57344;
inline constexpr int kIdsIdleMessage = 57345;

struct MenuItem {
    int command;       // kIdSeparator for a separator
    const char* text;  // "\t" and what follows it are shown as the item's shortcut
    bool checkable;
};

struct Popup {
    const char* text;
    std::vector<MenuItem> items;
};

struct Accelerator {
    QKeyCombination keys;
    int command;
};

// Menu 128, popup by popup.
extern const std::vector<Popup> kMenu128;
// Accelerator table 128.
extern const std::vector<Accelerator> kAccelerators128;
// Toolbar 128: the buttons' commands in order, kIdSeparator between groups.
extern const std::vector<int> kToolbar128;
// The status bar's panes in order.
extern const std::vector<int> kIndicators;

// Dialog 100, the About box.
extern const platform::DialogTemplate kDialog100;

// The string with that id; empty when there is none.
QString LoadString(int id);
// A command's status-bar prompt: its string up to the line feed.
QString CommandPrompt(int command);
// A command's tooltip: its string after the line feed.
QString CommandTip(int command);

// The size of a toolbar button's picture.
inline constexpr int kToolbarPictureWidth = 16;
inline constexpr int kToolbarPictureHeight = 15;

// The desktop entry's and the icon's id.
inline constexpr char kDesktopId[] = "org.stskit.Corvane";

// Where the example template is installed: share/stskit/ beside the folder of the program's
// binary (the same place in the build folder as under the installed prefix), named as in a
// start-up directory. Answers the path whether or not the file is there.
QString ExampleTemplatePath();

// Icon 128, with its 16, 32 and 48 px pictures.
QIcon CorvaneIcon();
// The picture of the index-th button (separators not counted) of toolbar 128, 16x15.
QPixmap ToolbarButtonPicture(int index);

}  // namespace corvane
