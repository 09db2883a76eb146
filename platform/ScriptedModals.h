// A stand-in for the modal pieces, so tests drive real dialogs with no person and no waiting.
//
//     platform::ScriptedModals script;          // in place until it goes out of scope
//     script.QueueFiles({folder, {"a.sts", "b.sts"}});
//     QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
//     EXPECT_EQ(script.Messages().size(), 0u);
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Modal.h"

namespace platform {

class ScriptedModals : public ModalHost {
public:
    struct ShownMessage {
        QString title;
        QString text;
        bool waitCursor;  // whether the wait cursor was showing when the box was asked for
        QString details;
        bool offeredQuiet;  // whether the box offered to show no further messages
    };
    using DialogHandler = std::function<int(QDialog&)>;

    // Takes the place of the current host until destroyed.
    ScriptedModals();
    ~ScriptedModals() override;
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    // The answer of the next open-file dialog. With nothing queued a dialog is cancelled.
    void QueueFiles(FileSelection selection);
    void QueueCancel();
    // The next modal dialog is handed to `handler`, which answers its result, instead of being
    // run. With nothing queued a modal dialog is recorded and answers QDialog::Rejected at once.
    void QueueDialog(DialogHandler handler);
    // The next message box that offers to show no further messages is answered with that box
    // ticked. With nothing queued the box stays unticked.
    void QueueQuietChoice();

    const std::vector<ShownMessage>& Messages() const { return m_messages; }
    const std::vector<OpenFileRequest>& FileRequests() const { return m_fileRequests; }
    // The window titles of the modal dialogs run, in order.
    const std::vector<QString>& DialogsRun() const { return m_dialogs; }

    std::optional<FileSelection> OpenFiles(QWidget* parent,
                                           const OpenFileRequest& request) override;
    bool Message(QWidget* parent, const QString& title, const MessageRequest& request) override;
    int Modal(QDialog& dialog) override;

private:
    ModalHost* m_previous;
    std::deque<std::optional<FileSelection>> m_files;
    std::deque<DialogHandler> m_handlers;
    int m_quietChoices = 0;
    std::vector<ShownMessage> m_messages;
    std::vector<OpenFileRequest> m_fileRequests;
    std::vector<QString> m_dialogs;
};

}  // namespace platform
