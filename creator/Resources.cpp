// Corvane's resource tables and pictures.
#include "creator/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <map>

#include "creator/icons/Toolbar.xpm"
#include "jobs/Conversion.h"
#include "platform/ProgramIcon.h"

namespace corvane {

namespace {

// Each command's string reads: status-bar prompt, line feed, tooltip.
// clang-format off
const std::map<int, const char*> kStringTable = {
    {kIdResource,      "Corvane\n\nCorvane\n\n\nCorvane.Document\nCorvane Document"},
    {kIdsAppTitle,     "Corvane - sample sets from wave files"},
    {kIdsIdleMessage,  QT_TRANSLATE_NOOP("corvane", "Ready")},
    {kIdFileOpen,      QT_TRANSLATE_NOOP("corvane", "Make a sample set from each chosen wave file\nMake sample sets")},
    {kIdFileTemplate,  QT_TRANSLATE_NOOP("corvane", "Choose the template the new sets are copied from\nChoose Template")},
    {kIdAppAbout,      QT_TRANSLATE_NOOP("corvane", "Display program information, version number and copyright\nAbout")},
    {kIdAppExit,       QT_TRANSLATE_NOOP("corvane", "Quit the application; prompts to save documents\nExit")},
    {kIdViewToolbar,   QT_TRANSLATE_NOOP("corvane", "Show or hide the toolbar\nToggle ToolBar")},
    {kIdViewStatusBar, QT_TRANSLATE_NOOP("corvane", "Show or hide the status bar\nToggle StatusBar")},
    {kIdIndicatorCaps, QT_TRANSLATE_NOOP("corvane", "CAP")},
    {kIdIndicatorNum,  QT_TRANSLATE_NOOP("corvane", "NUM")},
    {kIdIndicatorScrl, QT_TRANSLATE_NOOP("corvane", "SCRL")},
};
// clang-format on

}  // namespace

// The File popup's two separators follow each other, and both are kept.
// clang-format off
const std::vector<Popup> kMenu128 = {
    {QT_TRANSLATE_NOOP("corvane", "&File"), {
        {kIdFileOpen,      QT_TRANSLATE_NOOP("corvane", "&Open...\tCtrl+O"),    false},
        {kIdFileTemplate,  QT_TRANSLATE_NOOP("corvane", "Choose &Template..."), false},
        {kIdSeparator,     "",                    false},
        {kIdSeparator,     "",                    false},
        {kIdAppExit,       QT_TRANSLATE_NOOP("corvane", "E&xit"),               false},
    }},
    {QT_TRANSLATE_NOOP("corvane", "&View"), {
        {kIdViewToolbar,   QT_TRANSLATE_NOOP("corvane", "&Toolbar"),            true},
        {kIdViewStatusBar, QT_TRANSLATE_NOOP("corvane", "&Status Bar"),         true},
    }},
    {QT_TRANSLATE_NOOP("corvane", "&Help"), {
        {kIdAppAbout,      QT_TRANSLATE_NOOP("corvane", "&About Corvane..."),   false},
    }},
};

// Undo, Cut, Copy, Paste and the pane commands have no handler: their keys do nothing.
const std::vector<Accelerator> kAccelerators128 = {
    {Qt::CTRL | Qt::Key_N,          kIdFileNew},
    {Qt::CTRL | Qt::Key_O,          kIdFileOpen},
    {Qt::CTRL | Qt::Key_S,          kIdFileSave},
    {Qt::CTRL | Qt::Key_Z,          kIdEditUndo},
    {Qt::ALT | Qt::Key_Backspace,   kIdEditUndo},
    {Qt::CTRL | Qt::Key_X,          kIdEditCut},
    {Qt::SHIFT | Qt::Key_Delete,    kIdEditCut},
    {Qt::CTRL | Qt::Key_C,          kIdEditCopy},
    {Qt::CTRL | Qt::Key_Insert,     kIdEditCopy},
    {Qt::CTRL | Qt::Key_V,          kIdEditPaste},
    {Qt::SHIFT | Qt::Key_Insert,    kIdEditPaste},
    {QKeyCombination(Qt::Key_F6),   kIdNextPane},
    {Qt::SHIFT | Qt::Key_F6,        kIdPrevPane},
};
// clang-format on

const std::vector<int> kToolbar128 = {kIdFileOpen, kIdSeparator, kIdAppAbout};

// The leading kIdSeparator has no entry in kStringTable, so LoadString() gives an empty text for
// it, while the other three ids give the short pane labels "CAP", "NUM" and "SCRL", translated
// where a translation exists.
const std::vector<int> kIndicators = {kIdSeparator, kIdIndicatorCaps, kIdIndicatorNum,
                                      kIdIndicatorScrl};

// clang-format off
const platform::DialogTemplate kDialog100 = {100, QT_TRANSLATE_NOOP("corvane", "About Corvane"), 172, 46, "MS Sans Serif", 8, {
    // id                 kind                                 text                    x   y    w   h  style
    {platform::kIdStatic, platform::ControlKind::Static,        QT_TRANSLATE_NOOP("corvane", "Corvane Version 1.0b"), 10, 10, 119,  8, platform::kPlain},
    {platform::kIdStatic, platform::ControlKind::Static,
        "Free software, release " STSKIT_VERSION "\nLicense: GPL-3.0-or-later",        10, 20, 119, 19, platform::kPlain},
    {platform::kIdOk,     platform::ControlKind::DefaultButton, QT_TRANSLATE_NOOP("corvane", "OK"),                 135,  5,  32, 14, platform::kTabStop},
    // The program's icon, in the free corner under OK so that the other controls keep their places.
    {platform::kIdStatic, platform::ControlKind::Icon,          "",                   141, 23,  20, 20, platform::kPlain},
}};
// clang-format on

QString LoadString(int id) {
    // Not every command has a string: kIdFileSave and the edit and pane commands stand in
    // kAccelerators128 but not here. They end in the empty result below, and CommandPrompt() and
    // CommandTip() then answer empty too. For the others the lookup text is the whole table entry,
    // so changing a word of it, or the "corvane" context, parts it from its existing translations.
    const auto found = kStringTable.find(id);
    if (found == kStringTable.end()) {
        return QString();
    }
    // The title also names the settings, which must not move with the language.
    return id == kIdsAppTitle ? QString::fromUtf8(found->second)
                              : QCoreApplication::translate("corvane", found->second);
}

QString CommandPrompt(int command) {
    // The string is cut after translation, so a translation must keep the line feed or the
    // tooltip's words join the prompt. Fields count from 0: kIdFileOpen gives "Make a sample set
    // from each chosen wave file". A string without a line feed, such as "Ready", comes back
    // whole.
    return LoadString(command).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTip(int command) {
    // Takes field 1 alone, so text after a second line feed is dropped. kIdFileOpen gives "Make
    // sample sets"; a string without a line feed has no field 1 and gives an empty tip.
    return LoadString(command).section(QLatin1Char('\n'), 1, 1);
}

QString ExampleTemplatePath() {
    // applicationDirPath() needs the application object to exist already. cleanPath() resolves the
    // ".." in the text alone, without looking at the disk: a binary in /usr/bin gives
    // /usr/share/stskit/ and the template's name.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/stskit/") +
                           QString::fromLatin1(jobs::kTemplateName));
}

QIcon CorvaneIcon() {
    return platform::ProgramIcon(QString::fromUtf8(kDesktopId));
}

QPixmap ToolbarButtonPicture(int index) {
    // The pictures lie side by side in one strip, so index 1 is cut from x 16 to 31. The index is
    // not a position in kToolbar128: kIdAppAbout stands at position 2 there, after the separator,
    // but its picture is index 1. Each call builds the whole strip again before cutting, and a
    // QPixmap needs the GUI application to exist.
    return QPixmap(toolbar_xpm)
        .copy(index * kToolbarPictureWidth, 0, kToolbarPictureWidth, kToolbarPictureHeight);
}

}  // namespace corvane
