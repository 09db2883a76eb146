// Valdry's dialog: seven values with their switches, "Do It" and "&Exit".
#pragma once

#include <QIcon>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Batch.h"
#include "platform/DialogTable.h"
#include "platform/FileDrop.h"

class CValdryDlg : public platform::TableDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 102;

    explicit CValdryDlg(QWidget* parent = nullptr);

    // Makes `paths` the files that "Do It" changes, in this order, in place of asking for them;
    // a path that names no set file is reported by the batch. The focus goes to "Do It" and the
    // title counts the files.
    void ChooseFiles(const QStringList& paths);

protected:
    // The seven values, read and checked in the order 1001 to 1007.
    bool ExchangeValues(bool read) override;
    // "Do It": checks the values, asks for the files and runs the batch over them. Closes the
    // dialog when the batch completes or the file dialog is cancelled; stays open after a
    // failure or a cancelled batch, which it reports.
    void OnOK() override;
    // Dropped .sts files: "Do It" on them, with no file dialog. A drag holding anything else is
    // refused, and the refusal says why beside it until the drag leaves.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // An option box was clicked: `edit` becomes editable when the box is ticked, and every value
    // is checked, a refusal naming its field.
    void OnOption(int box, int edit);
    jobs::ModifierSettings SettingsToApply() const;
    // Runs the batch over the paths, with its progress and Cancel shown when it runs long, and
    // prints a line for each file done on standard output ("Changed", or "Unchanged" for one
    // that already held the values); true when it completed, after a desktop notice of it; false
    // after showing why it stopped.
    bool RunBatchOn(const std::vector<std::string>& paths);

    jobs::ModifierSettings m_values;  // the seven values; the switches are the boxes
    std::optional<std::vector<std::string>> m_chosenFiles;  // set: "Do It" asks for no files
    QIcon m_hIcon;
    platform::DragRefusal m_drag;  // a drag of anything but sets says why it is refused
};
