// Mellish's dialog: the chosen set file, "Select .sts", "Select .wav" and "Exit".
#pragma once

#include <QIcon>
#include <string>
#include <vector>

#include "adder/MellishSettings.h"
#include "platform/DialogTable.h"
#include "platform/FileDrop.h"

class CMellishDlg : public platform::TableDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 102;
    static constexpr int kSelectSts = 1000;
    static constexpr int kSelectWav = 1001;
    static constexpr int kSetPathLabel = 1002;
    static constexpr int kEmptyLine = 1003;  // how many keygroups of the set are empty
    static constexpr int kBatchLine = 1004;  // where the last batch's waves went

    // Shows the set file remembered in the settings file, or nothing when none is.
    explicit CMellishDlg(QWidget* parent = nullptr);

    // The full path of the chosen set file as the file dialog answered it; empty when none is.
    const std::string& SetPath() const { return m_setPath; }

    // Makes `setPath` the chosen set file: shown at once and remembered in the settings file,
    // as a confirmed "Select .sts" does. A failed write is not reported.
    void ChooseSetFile(const std::string& setPath);

protected:
    // Shows m_setPath in label 1002, and its empty keygroups below. The label cannot be edited,
    // so reading changes nothing.
    bool ExchangeValues(bool read) override;
    // One dropped .sts file is chosen as "Select .sts" chooses it; dropped .wav files are added
    // as "Select .wav" adds them. Any other drag is refused, and beside it the window says why
    // until it leaves.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // "Select .sts": one set file, shown and remembered at once; cancel changes nothing.
    void OnSelectSts();
    // "Select .wav": the chosen wave files into the empty keygroups of the set file; a refusal
    // or failure is reported, and the dialog stays open for the next batch.
    void OnSelectWav();
    // Adds the waves, then tells where they went on the batch line.
    void AddWaves(const std::vector<std::string>& wavePaths);
    // The count of the set's empty keygroups, read afresh; nothing when no set is chosen.
    void ShowEmptyKeygroups();

    MellishSettings m_settings;
    std::string m_setPath;
    QIcon m_hIcon;
    platform::DragRefusal m_drag;  // the drag over the window, when refused, says why
};
