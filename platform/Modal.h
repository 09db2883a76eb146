// The modal pieces a program shows: the open-file dialog, the message box, modal dialogs.
//
// Each goes through the current ModalHost: the real windows, unless a test has put a
// ScriptedModals in their place.
#pragma once

#include <QString>
#include <optional>

#include "sts/Selection.h"

class QDialog;
class QWidget;

namespace platform {

enum class SelectionMode { Single, Multiple };

// An open-file dialog with one filter, such as "sts files" with "*.sts".
struct OpenFileRequest {
    QString filterName;
    QString filterPattern;
    SelectionMode mode = SelectionMode::Single;
};

// Who answers the modal pieces.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual std::optional<sts::FileSelection> OpenFiles(QWidget* parent,
                                                        const OpenFileRequest& request) = 0;
    virtual void Message(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual int Modal(QDialog& dialog) = 0;
};

// Shows the open-file dialog with no file name filled in. Answers the folder and the names
// chosen in it (one chosen file: its full path as the folder and no names), or nullopt when the
// user cancels.
std::optional<sts::FileSelection> AskOpenFiles(QWidget* parent, const OpenFileRequest& request);

// A modal message box with an OK button and a warning icon, titled with the application's name,
// showing the text exactly as given.
void ShowMessage(QWidget* parent, const QString& text);

// Runs a dialog modally; answers its result (QDialog::Accepted or QDialog::Rejected).
int RunModal(QDialog& dialog);

// Makes `host` answer the modal pieces (nullptr: the real windows again); returns the one it
// replaces.
ModalHost* SetModalHost(ModalHost* host);

// Turns the full paths chosen in one dialog into a selection: one path stands alone as the
// folder, several are split into their common folder and their names below it.
sts::FileSelection SelectionFromPaths(const QStringList& paths);

}  // namespace platform
