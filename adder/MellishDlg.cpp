// Mellish's dialog, laid out from dialog 102.
#include "adder/MellishDlg.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <vector>

#include "adder/MellishApp.h"
#include "jobs/AddSamples.h"
#include "platform/Modal.h"
#include "platform/WaitCursor.h"
#include "shell/MainDialogShell.h"
#include "shell/ProgramIcon.h"
#include "sts/Selection.h"

namespace {

using platform::ControlKind;
using platform::kIdOk;
using platform::kIdStatic;
constexpr ControlKind kDefault = ControlKind::DefaultButton;
constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kStatic = ControlKind::Static;
constexpr unsigned kPlain = platform::kPlain;
constexpr unsigned kTab = platform::kTabStop;

// Template order is tab order. Label 1002's "No file selected" is replaced before the dialog
// first shows, by the remembered path or by nothing.
// clang-format off
const platform::DialogTemplate kDialog102 = {CMellishDlg::kTemplateId,
    "Mellish: sample adder for .sts files", 192, 71, "MS Sans Serif", 8, {
    // id                        kind      text                x   y    w   h  style
    {kIdOk,                      kDefault, "Exit",           135, 50,  50, 14, kTab},
    {kIdStatic,                  kStatic,  "Adding files to:", 7,  7, 113,  8, kPlain},
    {CMellishDlg::kSetPathLabel, kStatic,  "No file selected", 7, 19, 171, 26, kPlain},
    {CMellishDlg::kSelectSts,    kButton,  "Select .sts",      5, 50,  60, 15, kTab},
    {CMellishDlg::kSelectWav,    kButton,  "Select .wav",     70, 50,  60, 15, kTab},
}};
// clang-format on

}  // namespace

CMellishDlg::CMellishDlg(QWidget* parent)
    : TableDialog(kDialog102, parent), m_hIcon(shell::ProgramIcon(kMellishInfo)) {
    shell::AddAboutEntry(*this, kMellishInfo);
    // One icon holds the big and the small picture. The platform draws the minimized window's
    // icon from it, so there is no painting or drag-icon handler here.
    setWindowIcon(m_hIcon);
    m_setPath = m_settings.RecentFile();
    WriteValues();
    connect(ControlAs<QPushButton>(kSelectSts), &QPushButton::clicked, this,
            &CMellishDlg::OnSelectSts);
    connect(ControlAs<QPushButton>(kSelectWav), &QPushButton::clicked, this,
            &CMellishDlg::OnSelectWav);
    Control(kIdOk)->setFocus(Qt::OtherFocusReason);
}

bool CMellishDlg::ExchangeValues(bool read) {
    if (!read) {
        // A long path may not fit the label's box; its tooltip always shows it whole.
        const QString path = QFile::decodeName(QByteArray::fromStdString(m_setPath));
        QLabel* label = ControlAs<QLabel>(kSetPathLabel);
        label->setText(path);
        label->setToolTip(path);
    }
    return true;
}

void CMellishDlg::OnSelectSts() {
    const std::optional<sts::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("sts files"), QStringLiteral("*.sts"), platform::SelectionMode::Single});
    if (!selection) {
        return;
    }
    const std::vector<std::string> paths = sts::SplitSelection(*selection);
    if (paths.empty()) {
        return;
    }
    ChooseSetFile(paths.front());
}

void CMellishDlg::ChooseSetFile(const std::string& setPath) {
    // The choice is not looked at: a set that cannot be opened shows up when samples are added.
    m_setPath = setPath;
    WriteValues();
    // A failed write is not reported; the path is still shown and used for the rest of the run.
    m_settings.SetRecentFile(m_setPath);
}

void CMellishDlg::OnSelectWav() {
    const std::optional<sts::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("wav files"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
    if (!selection) {
        return;
    }
    jobs::AddOutcome outcome;
    {
        platform::WaitCursor wait;
        outcome = jobs::AddSamples(m_setPath, sts::SplitSelection(*selection));
    }
    // The wait cursor has ended before the message shows, so the box gets the normal one.
    if (!outcome.text.empty()) {
        platform::ShowMessage(this, QString::fromLocal8Bit(outcome.text));
    }
}
