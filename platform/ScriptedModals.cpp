// The scripted stand-in for the modal pieces.
#include "platform/ScriptedModals.h"

#include <QApplication>
#include <QDialog>

namespace platform {

// The host replaced is kept and put back by the destructor, so nested scripts must end in the
// reverse order of their making.
ScriptedModals::ScriptedModals() : m_previous(SetModalHost(this)) {}

ScriptedModals::~ScriptedModals() {
    SetModalHost(m_previous);
}

void ScriptedModals::QueueFiles(FileSelection selection) {
    m_files.emplace_back(std::move(selection));
}

void ScriptedModals::QueueCancel() {
    m_files.emplace_back(std::nullopt);
}

void ScriptedModals::QueueDialog(DialogHandler handler) {
    m_handlers.push_back(std::move(handler));
}

std::optional<FileSelection> ScriptedModals::OpenFiles(QWidget* /*parent*/,
                                                       const OpenFileRequest& request) {
    m_fileRequests.push_back(request);
    if (m_files.empty()) {
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel; it is taken from the queue like a selection.
    std::optional<FileSelection> answer = std::move(m_files.front());
    m_files.pop_front();
    return answer;
}

void ScriptedModals::QueueQuietChoice() {
    ++m_quietChoices;
}

bool ScriptedModals::Message(QWidget* /*parent*/, const QString& title,
                             const MessageRequest& request) {
    m_messages.push_back({title, request.text, QApplication::overrideCursor() != nullptr,
                          request.details, request.offerQuiet});
    // A queued choice is spent on a box that offers the check box; other boxes leave the count
    // alone.
    if (!request.offerQuiet || m_quietChoices == 0) {
        return false;
    }
    --m_quietChoices;
    return true;
}

int ScriptedModals::Modal(QDialog& dialog) {
    m_dialogs.push_back(dialog.windowTitle());
    if (m_handlers.empty()) {
        return QDialog::Rejected;
    }
    // The handler leaves the queue before it runs, so a modal dialog opened from inside it gets
    // the next handler and not the same one again.
    DialogHandler handler = std::move(m_handlers.front());
    m_handlers.pop_front();
    return handler(dialog);
}

}  // namespace platform
