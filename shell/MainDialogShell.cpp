// The About entry of a main dialog.
#include "shell/MainDialogShell.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "platform/DialogTable.h"
#include "platform/Modal.h"
#include "shell/AboutDlg.h"

namespace shell {

QAction* AddAboutEntry(QWidget& dialog, const ProgramInfo& info) {
    const QString text = platform::TableText(info.aboutEntry);
    if (text.isEmpty()) {
        return nullptr;
    }
    auto* entry = new QAction(text, &dialog);
    // F1 opens it too, so that it is found without a right-click; the menu shows the key.
    entry->setShortcut(QKeySequence(Qt::Key_F1));
    entry->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(entry, &QAction::triggered, &dialog, [&dialog, &info] {
        CAboutDlg about(info, &dialog);
        platform::RunModal(about);
    });
    dialog.addAction(entry);
    dialog.setContextMenuPolicy(Qt::ActionsContextMenu);
    return entry;
}

}  // namespace shell
