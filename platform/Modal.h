// The modal pieces a program shows: the open-file dialog, the message box, modal dialogs.
//
// Each goes through the current ModalHost: the real windows, unless a test has put a
// ScriptedModals in their place.
#pragma once

#include <QString>
#include <optional>

#include "platform/FileSelection.h"

class QDialog;
class QWidget;

namespace platform {

enum class SelectionMode { Single, Multiple };

// An open-file dialog with one filter, such as "sts files" with "*.sts".
struct OpenFileRequest {
    QString filterName;
    QString filterPattern;
    SelectionMode mode = SelectionMode::Single;
    // What the dialog asks for: files to open, one folder (the filter is not used), or the name
    // of a file to save (one, which may exist; `suggested` fills the name in).
    enum class Kind { Open, Folder, Save };
    Kind kind = Kind::Open;
    QString title;      // the dialog's caption; the system's own when empty
    QString suggested;  // Save: the name or path filled in
};

// A message box: its text, shown exactly, and what may come with it.
struct MessageRequest {
    QString text;
    QString details;          // shown under the text in smaller type; none when empty
    bool offerQuiet = false;  // a check box to show no further messages of the same run
};

// The text of the check box a MessageRequest may offer.
QString QuietChoiceText();

// Who answers the modal pieces.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual std::optional<FileSelection> OpenFiles(QWidget* parent,
                                                   const OpenFileRequest& request) = 0;
    // Answers whether the offered check box was ticked (false when none was offered).
    virtual bool Message(QWidget* parent, const QString& title, const MessageRequest& request) = 0;
    virtual int Modal(QDialog& dialog) = 0;
};

// Shows the open-file dialog with no file name filled in. Answers the folder and the names
// chosen in it (one chosen file: its full path as the folder and no names), or nullopt when the
// user cancels.
std::optional<FileSelection> AskOpenFiles(QWidget* parent, const OpenFileRequest& request);

// A modal message box with an OK button and a warning icon, titled with the application's name,
// showing the text exactly as given, and the details under it when there are any.
void ShowMessage(QWidget* parent, const QString& text, const QString& details = QString());
// The same for a whole request; answers whether the user ticked the offered check box, that is
// asked to be shown no further messages of the run.
bool ShowMessage(QWidget* parent, const MessageRequest& request);

// Runs a dialog modally; answers its result (QDialog::Accepted or QDialog::Rejected).
int RunModal(QDialog& dialog);

// Makes `host` answer the modal pieces (nullptr: the real windows again); returns the one it
// replaces.
ModalHost* SetModalHost(ModalHost* host);

// Turns the full paths chosen in one dialog into a selection: one path stands alone as the
// folder, several are split into their common folder and their names below it.
FileSelection SelectionFromPaths(const QStringList& paths);

}  // namespace platform
