// Mellish's dialog, laid out from dialog 102.
#include "adder/MellishDlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <vector>

#include "adder/MellishApp.h"
#include "jobs/AddSamples.h"
#include "jobs/Selection.h"
#include "jobs/SetFacts.h"
#include "platform/BatchProgress.h"
#include "platform/FileDrop.h"
#include "platform/Modal.h"
#include "platform/TextFit.h"
#include "platform/WaitCursor.h"
#include "shell/MainDialogShell.h"
#include "shell/ProgramIcon.h"

namespace {

using platform::ControlKind;
using platform::kIdOk;
using platform::kIdStatic;
constexpr ControlKind kDefault = ControlKind::DefaultButton;
constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kStatic = ControlKind::Static;
constexpr unsigned kPlain = platform::kPlain;
constexpr unsigned kTab = platform::kTabStop;
constexpr unsigned kLine = platform::kNoWordWrap;

// Template order is tab order. Label 1002's "No file selected" is replaced before the dialog
// first shows, by the remembered path or by nothing. The two lines below the buttons, which
// tell how many keygroups are free and where the last batch went, make the dialog 22 units
// taller than the five controls above them need.
// clang-format off
const platform::DialogTemplate kDialog102 = {CMellishDlg::kTemplateId,
    "Mellish: sample adder for .sts files", 192, 93, "MS Sans Serif", 8, {
    // id                        kind      text                x   y    w   h  style
    {kIdOk,                      kDefault, "Exit",           135, 50,  50, 14, kTab},
    {kIdStatic,                  kStatic,  "Adding files to:", 7,  7, 113,  8, kPlain},
    {CMellishDlg::kSetPathLabel, kStatic,  "No file selected", 7, 19, 171, 26, kPlain},
    {CMellishDlg::kSelectSts,    kButton,  "Select .sts",      5, 50,  60, 15, kTab},
    {CMellishDlg::kSelectWav,    kButton,  "Select .wav",     70, 50,  60, 15, kTab},
    {CMellishDlg::kEmptyLine,    kStatic,  "",                 7, 71, 178,  8, kLine},
    {CMellishDlg::kBatchLine,    kStatic,  "",                 7, 81, 178,  8, kLine},
}};
// clang-format on

// A line's text cut at its end to fit its label, with the whole text as the tooltip.
void ShowLine(QLabel& label, const QString& text, const QString& tip) {
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideRight, label.width()));
    label.setToolTip(tip);
}

QString FileName(const std::string& path) {
    const QString whole = QFile::decodeName(QByteArray::fromStdString(path));
    return whole.mid(
        std::max(whole.lastIndexOf(QLatin1Char('/')), whole.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString KeygroupCount(int count) {
    if (count == 0) {
        return QStringLiteral("no empty keygroup");
    }
    return count == 1 ? QStringLiteral("1 empty keygroup")
                      : QStringLiteral("%1 empty keygroups").arg(count);
}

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
    setAcceptDrops(true);
}

bool CMellishDlg::ExchangeValues(bool read) {
    if (!read) {
        // A long path may not fit the label's box; its tooltip always shows it whole.
        // The folders of a long path are cut in the middle so that the file name shows.
        const QString path = QFile::decodeName(QByteArray::fromStdString(m_setPath));
        QLabel* label = ControlAs<QLabel>(kSetPathLabel);
        label->setText(platform::ElidePath(label->font(), path, label->size(), label->wordWrap()));
        label->setToolTip(path);
        ShowEmptyKeygroups();
    }
    return true;
}

void CMellishDlg::ShowEmptyKeygroups() {
    QString text;
    if (!m_setPath.empty()) {
        // Read only, to count: nothing is written until samples are added, and a set that is no
        // regular file is refused at once rather than waited on.
        const jobs::EmptyKeygroupsOutcome empty = jobs::CountEmptyKeygroups(m_setPath);
        text = empty.Done() ? QStringLiteral("This set has ") + KeygroupCount(empty.count)
                            : QString::fromLocal8Bit(empty.text);
    }
    ShowLine(*ControlAs<QLabel>(kEmptyLine), text, text);
}

void CMellishDlg::OnSelectSts() {
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("sts files"), QStringLiteral("*.sts"), platform::SelectionMode::Single});
    if (!selection) {
        return;
    }
    const std::vector<std::string> paths =
        jobs::SplitSelection(selection->folder, selection->names);
    if (paths.empty()) {
        return;
    }
    ChooseSetFile(paths.front());
}

void CMellishDlg::ChooseSetFile(const std::string& path) {
    // The choice is not looked at: a set that cannot be opened shows up when samples are added.
    m_setPath = path;
    WriteValues();
    // A failed write is not reported; the path is still shown and used for the rest of the run.
    m_settings.SetRecentFile(m_setPath);
}

void CMellishDlg::OnSelectWav() {
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("wav files"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
    if (!selection) {
        return;
    }
    AddWaves(jobs::SplitSelection(selection->folder, selection->names));
}

void CMellishDlg::AddWaves(const std::vector<std::string>& wavePaths) {
    jobs::AddOutcome outcome;
    {
        platform::WaitCursor wait;
        // One set, committed in one step: the dialog shows only if the job reports progress for
        // long, and Cancel stops it only where the job looks at the flag.
        platform::BatchProgress progress(this, QStringLiteral("Adding the samples..."));
        jobs::RunOptions options;
        options.progress = [&progress](const jobs::Progress& done) {
            progress.Step(done.done, done.total);
        };
        options.cancel = progress.CancelFlag();
        outcome = jobs::AddSamples(m_setPath, wavePaths, options);
    }
    // Where each wave went, on a line of the dialog rather than in a box.
    QStringList placed;
    QStringList tips;
    for (std::size_t i = 0; i < outcome.keygroups.size() && i < wavePaths.size(); ++i) {
        placed.push_back(
            QStringLiteral("%1 to %2").arg(FileName(wavePaths[i])).arg(outcome.keygroups[i]));
        tips.push_back(QStringLiteral("%1 into keygroup %2")
                           .arg(QFile::decodeName(QByteArray::fromStdString(wavePaths[i])))
                           .arg(outcome.keygroups[i]));
    }
    const QString line = placed.isEmpty() ? QStringLiteral("Nothing added")
                                          : QStringLiteral("Added into keygroups: ") +
                                                placed.join(QStringLiteral(", "));
    ShowLine(*ControlAs<QLabel>(kBatchLine), line,
             placed.isEmpty() ? line : tips.join(QLatin1Char('\n')));
    ShowEmptyKeygroups();
    // The wait cursor has ended before the message shows, so the box gets the normal one.
    if (!outcome.text.empty()) {
        QString details = QString::fromLocal8Bit(outcome.reason);
        if (outcome.result == jobs::AddOutcome::NotEnoughKeygroups) {
            details = QStringLiteral("The set has %1; %2 chosen.")
                          .arg(KeygroupCount(outcome.emptyKeygroups))
                          .arg(wavePaths.size() == 1
                                   ? QStringLiteral("1 wave file was")
                                   : QStringLiteral("%1 wave files were").arg(wavePaths.size()));
        }
        platform::ShowMessage(this, QString::fromLocal8Bit(outcome.text), details);
    }
}

void CMellishDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (platform::DroppedFiles(event->mimeData(), u".sts").size() == 1 ||
        !platform::DroppedFiles(event->mimeData(), u".wav").isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMellishDlg::dropEvent(QDropEvent* event) {
    // One set file is chosen as "Select .sts" chooses it; wave files are added as "Select .wav"
    // adds them.
    const QStringList sets = platform::DroppedFiles(event->mimeData(), u".sts");
    const QStringList waves = platform::DroppedFiles(event->mimeData(), u".wav");
    if (sets.size() == 1) {
        event->acceptProposedAction();
        ChooseSetFile(QFile::encodeName(sets.front()).toStdString());
    } else if (!waves.isEmpty()) {
        event->acceptProposedAction();
        std::vector<std::string> wavePaths;
        for (const QString& wave : waves) {
            wavePaths.push_back(QFile::encodeName(wave).toStdString());
        }
        AddWaves(wavePaths);
    }
}
