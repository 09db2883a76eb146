// Mellish's dialog, laid out from dialog 102.
#include "adder/MellishDlg.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

#include "adder/MellishApp.h"
#include "jobs/AddSamples.h"
#include "jobs/Selection.h"
#include "jobs/SetFacts.h"
#include "platform/BatchProgress.h"
#include "platform/FileDrop.h"
#include "platform/JobTexts.h"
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
    QT_TRANSLATE_NOOP("DialogTable", "Mellish: sample adder for .sts files"), 192, 93, "MS Sans Serif", 8, {
    // id                        kind      text                                                      x    y    w   h  style
    {kIdOk,                      kDefault, QT_TRANSLATE_NOOP("DialogTable", "Exit"),              135,  50,  50, 14, kTab},
    {kIdStatic,                  kStatic,  QT_TRANSLATE_NOOP("DialogTable", "Adding files to:"),    7,   7, 113,  8, kPlain},
    {CMellishDlg::kSetPathLabel, kStatic,  QT_TRANSLATE_NOOP("DialogTable", "No file selected"),    7,  19, 171, 26, kPlain},
    {CMellishDlg::kSelectSts,    kButton,  QT_TRANSLATE_NOOP("DialogTable", "Select .sts"),         5,  50,  60, 15, kTab},
    {CMellishDlg::kSelectWav,    kButton,  QT_TRANSLATE_NOOP("DialogTable", "Select .wav"),        70,  50,  60, 15, kTab},
    {CMellishDlg::kEmptyLine,    kStatic,  "",                                                      7,  71, 178,  8, kLine},
    {CMellishDlg::kBatchLine,    kStatic,  "",                                                      7,  81, 178,  8, kLine},
}};
// clang-format on

// A line's text cut at its end to fit its label, with the whole text as the tooltip.
void ShowLine(QLabel& label, const QString& text, const QString& tip) {
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideRight, label.width()));
    label.setToolTip(tip);
}

QString Decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString FileName(const QString& whole) {
    return whole.mid(
        std::max(whole.lastIndexOf(QLatin1Char('/')), whole.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString FileName(const std::string& path) {
    return FileName(Decoded(path));
}

// The adding's and the set's texts, which the jobs write in English with the paths, counts and
// reasons put in.
constexpr const char* kMellishJobTexts[] = {
    QT_TRANSLATE_NOOP("jobs", "You must specifiy a .sts file first"),
    QT_TRANSLATE_NOOP("jobs", "Could not open the .sts file you specified\n"),
    QT_TRANSLATE_NOOP("jobs", "Not enough empty keygroups in .sts file. Aborting..."),
    QT_TRANSLATE_NOOP("jobs",
                      "Could not add %1 to the .sts file. The files before it were "
                      "added. Aborting..."),
    QT_TRANSLATE_NOOP("jobs", "Cancelled. No samples were added to the .sts file %1"),
    QT_TRANSLATE_NOOP("jobs",
                      "The .sts file %1 is in use by another program. No samples were "
                      "added"),
    QT_TRANSLATE_NOOP("jobs", "The .sts file %1 is not a sample set (%2). No samples were added"),
    QT_TRANSLATE_NOOP("jobs",
                      "The .sts file %1 was written but could not be flushed to the "
                      "disk, so the samples added may be lost if the power fails"),
    QT_TRANSLATE_NOOP("jobs",
                      "Could not write the .sts file %1. It was left as it was. No "
                      "samples were added"),
    QT_TRANSLATE_NOOP("jobs",
                      "Could not write the .sts file %1. It could not be put back as it "
                      "was"),
    QT_TRANSLATE_NOOP("jobs",
                      "An empty path cannot be stored in a .sts file. No samples were "
                      "added"),
    QT_TRANSLATE_NOOP("jobs", "The path %1 is longer than %2 characters. No samples were added"),
    QT_TRANSLATE_NOOP("jobs",
                      "The path %1 contains CW, which a .sts file cannot store. No "
                      "samples were added"),
    QT_TRANSLATE_NOOP("jobs",
                      "The path %1 would form CW with the bytes beside it, which a .sts "
                      "file cannot store. No samples were added"),
    // Why a wave could not be placed.
    QT_TRANSLATE_NOOP("jobs", "no empty keygroup was left for it"),
    QT_TRANSLATE_NOOP("jobs",
                      "its name would form CW with the bytes beside it in keygroup %1, or "
                      "that keygroup begins at a stray CW"),
    QT_TRANSLATE_NOOP("jobs", "its name could not be written into keygroup %1"),
    QT_TRANSLATE_NOOP("jobs",
                      "the TailFlag of keygroup %1 lies beyond the end of the file or "
                      "could not be written"),
    // The set's empty keygroups, when they cannot be counted.
    QT_TRANSLATE_NOOP("jobs", "This set cannot be read"),
    QT_TRANSLATE_NOOP("jobs", "This file is not a sample set (%1)"),
    QT_TRANSLATE_NOOP("jobs", "no copy could be made in memory"),
};

QString KeygroupCount(int count) {
    if (count == 0) {
        return CMellishDlg::tr("no empty keygroup");
    }
    return count == 1 ? CMellishDlg::tr("1 empty keygroup")
                      : CMellishDlg::tr("%1 empty keygroups").arg(count);
}

QString WaveCount(std::size_t count) {
    return count == 1 ? CMellishDlg::tr("1 wave file was")
                      : CMellishDlg::tr("%1 wave files were").arg(count);
}

// "2", "2 and 4", "2, 4 and 5".
QString NumberList(const std::vector<int>& numbers) {
    QStringList all;
    for (int number : numbers) {
        all.push_back(QString::number(number));
    }
    const QString last = all.takeLast();
    return all.isEmpty() ? last
                         : CMellishDlg::tr("%1 and %2").arg(all.join(QStringLiteral(", ")), last);
}

// What the message box says under the job's text: the file the message is about (the fixed texts
// name none), what became of the set, and the system's reason.
QString MessageDetails(const jobs::AddOutcome& outcome, const std::string& setPath,
                       std::size_t chosen) {
    const QString set = Decoded(setPath);
    QString reason = MellishJobText(outcome.reason);
    switch (outcome.result) {
        case jobs::AddOutcome::OpenFailed:
            return reason.isEmpty() ? set : CMellishDlg::tr("%1: %2").arg(set, reason);
        case jobs::AddOutcome::NotEnoughKeygroups:
            return CMellishDlg::tr("The set %1 has %2; %3 chosen.")
                .arg(set, KeygroupCount(outcome.emptyKeygroups), WaveCount(chosen));
        case jobs::AddOutcome::PathRefused:
            return CMellishDlg::tr("The set %1 was left as it was.").arg(set);
        case jobs::AddOutcome::WriteFailed: {
            // The samples before the wave are committed: the job answers Done for the set only
            // once they are written and flushed.
            const std::size_t placed = outcome.keygroups.size();
            const QString before =
                placed == 0
                    ? CMellishDlg::tr("No wave was placed before it, so %1 holds no new sample.")
                          .arg(set)
                : placed == 1
                    ? CMellishDlg::tr("1 wave was placed in %1 before it, into keygroup %2.")
                          .arg(set, NumberList(outcome.keygroups))
                    : CMellishDlg::tr("%1 waves were placed in %2 before it, into keygroups %3.")
                          .arg(QString::number(placed), set, NumberList(outcome.keygroups));
            return reason.isEmpty() ? before
                                    : CMellishDlg::tr("It could not be placed: %1.").arg(reason) +
                                          QLatin1Char('\n') + before;
        }
        default:
            // The job's own text names the set (in use, not a set, not written, cancelled).
            return reason;
    }
}

// Why a drag is refused, naming the file that is refused where there is one; empty when the
// drag is taken.
QString DropRefusal(const QMimeData* data) {
    if (platform::DroppedFiles(data, u".sts").size() == 1 ||
        !platform::DroppedFiles(data, u".wav").isEmpty()) {
        return {};
    }
    QStringList files;
    for (const QUrl& url : data != nullptr ? data->urls() : QList<QUrl>()) {
        files.push_back(url.toLocalFile());
    }
    if (files.isEmpty() || files.contains(QString())) {
        return CMellishDlg::tr(
            "Only files can be dropped here: one .sts file to add to, or .wav files to "
            "add.");
    }
    qsizetype sets = 0;
    for (const QString& file : files) {
        if (file.endsWith(QStringLiteral(".sts"), Qt::CaseInsensitive)) {
            ++sets;
        } else if (!file.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) {
            return CMellishDlg::tr("%1 is neither a .sts nor a .wav file.").arg(FileName(file));
        }
    }
    if (sets == files.size()) {
        return CMellishDlg::tr("Mellish adds to one set at a time: drop one .sts file, not %1.")
            .arg(sets);
    }
    return CMellishDlg::tr(
        "Drop one .sts file to add to it, or .wav files to add them, not both at once.");
}

// A wave the batch placed, as its line shows it.
struct Placed {
    QString name;
    int keygroup;
};

QString PlacedText(const QString& name, int keygroup) {
    return CMellishDlg::tr("%1 to %2").arg(name).arg(keygroup);
}

// The batch line's lines: the lead-in, then the first `count` entries and `last`, each line
// filled with as many entries as fit its width and broken after a separator; an entry wider than
// a line on its own has its file name cut in the middle. `used` counts the entries that begin on
// one of the first `maxLines` lines.
struct Wrapped {
    QStringList lines;
    std::size_t used = 0;
};

Wrapped Wrap(const QFontMetrics& metrics, int width, const QString& leadIn,
             const std::vector<Placed>& entries, std::size_t count, const QString& last,
             qsizetype maxLines) {
    Wrapped wrapped;
    QString line = leadIn;
    bool lineHasEntry = false;
    const auto add = [&](const QString& entry) {
        const QString joined = lineHasEntry ? line + QStringLiteral(", ") + entry : line + entry;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
        } else {
            wrapped.lines.push_back(lineHasEntry ? line + QLatin1Char(',') : line.trimmed());
            line = entry;
        }
        lineHasEntry = true;
    };
    for (std::size_t i = 0; i < count; ++i) {
        QString text = PlacedText(entries[i].name, entries[i].keygroup);
        if (metrics.horizontalAdvance(text) > width) {
            const int rest = metrics.horizontalAdvance(PlacedText({}, entries[i].keygroup));
            text = PlacedText(metrics.elidedText(entries[i].name, Qt::ElideMiddle, width - rest),
                              entries[i].keygroup);
        }
        add(text);
        if (wrapped.lines.size() < maxLines) {
            wrapped.used = i + 1;
        }
    }
    if (!last.isEmpty()) {
        add(last);
    }
    if (!line.isEmpty()) {
        wrapped.lines.push_back(line);
    }
    return wrapped;
}

// Shows the batch line of `dialog`: the lead-in and the entries, wrapped, with `tip` as its
// tooltip. The line and the window grow downwards by whole lines to hold them, as far as two
// thirds of the screen's height; entries beyond that are counted on the last line ("and 40
// more") and listed in the tooltip. An empty lead-in without entries clears the line, and the
// window is its table's size again.
void ShowBatchLine(platform::TableDialog& dialog, const QString& leadIn,
                   const std::vector<Placed>& entries, const QString& tip) {
    auto& label = *dialog.ControlAs<QLabel>(CMellishDlg::kBatchLine);
    const platform::DialogUnits& units = dialog.Units();
    const platform::ControlTemplate& place =
        *std::find_if(kDialog102.controls.begin(), kDialog102.controls.end(),
                      [](const platform::ControlTemplate& control) {
                          return control.id == CMellishDlg::kBatchLine;
                      });
    const QRect table = units.ToPixels(place.x, place.y, place.width, place.height);
    const int tableHeight = units.ToPixelsY(kDialog102.height);
    const QFontMetrics metrics = label.fontMetrics();
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const QScreen* screen = dialog.screen();
    const int room = screen != nullptr ? screen->availableGeometry().height() * 2 / 3 : 0;
    const qsizetype maxLines = std::max(1, 1 + (room - tableHeight) / lineHeight);

    Wrapped wrapped = Wrap(metrics, table.width(), leadIn, entries, entries.size(), {}, maxLines);
    for (std::size_t shown = wrapped.used; wrapped.lines.size() > maxLines; --shown) {
        const QString more = CMellishDlg::tr("and %1 more").arg(entries.size() - shown);
        wrapped = Wrap(metrics, table.width(), leadIn, entries, shown, more, maxLines);
        if (shown == 0) {
            break;
        }
    }
    label.setText(wrapped.lines.join(QLatin1Char('\n')));
    label.setToolTip(tip);

    const int height = std::max(table.height(), int(wrapped.lines.size()) * lineHeight);
    label.setGeometry(table.x(), table.y(), table.width(), height);
    dialog.setFixedSize(dialog.width(), tableHeight + height - table.height());
    // A window grown past the bottom of its screen is moved up to show the line whole.
    if (screen != nullptr && dialog.isVisible()) {
        const int below = dialog.frameGeometry().bottom() - screen->availableGeometry().bottom();
        if (below > 0) {
            dialog.move(dialog.x(),
                        std::max(screen->availableGeometry().top(), dialog.y() - below));
        }
    }
}

}  // namespace

QString MellishJobText(const std::string& text) {
    return platform::TranslateJobText(QString::fromLocal8Bit(text), kMellishJobTexts);
}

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
    QString tip;
    if (!m_setPath.empty()) {
        // Read only, to count: nothing is written until samples are added, and a set that is no
        // regular file is refused at once rather than waited on.
        const jobs::EmptyKeygroupsOutcome empty = jobs::CountEmptyKeygroups(m_setPath);
        text = empty.Done() ? CMellishDlg::tr("This set has %1").arg(KeygroupCount(empty.count))
                            : MellishJobText(empty.text);
        // The line says only that the set cannot be read; its tooltip names it and says why.
        if (empty.result == jobs::EmptyKeygroupsOutcome::ReadFailed && !empty.reason.empty()) {
            tip = CMellishDlg::tr("%1: %2").arg(Decoded(m_setPath), MellishJobText(empty.reason));
        }
    }
    ShowLine(*ControlAs<QLabel>(kEmptyLine), text, tip.isEmpty() ? text : tip);
}

void CMellishDlg::OnSelectSts() {
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {CMellishDlg::tr("sts files"), QStringLiteral("*.sts"), platform::SelectionMode::Single});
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
    // The batch line told of the set chosen before.
    if (path != m_setPath) {
        ShowBatchLine(*this, {}, {}, {});
    }
    m_setPath = path;
    WriteValues();
    // A failed write is not reported; the path is still shown and used for the rest of the run.
    m_settings.SetRecentFile(m_setPath);
}

void CMellishDlg::OnSelectWav() {
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {CMellishDlg::tr("wav files"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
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
        platform::BatchProgress progress(this, CMellishDlg::tr("Adding the samples..."));
        jobs::RunOptions options;
        options.progress = [&progress](const jobs::Progress& done) {
            progress.Step(done.done, done.total);
        };
        options.cancel = progress.CancelFlag();
        outcome = jobs::AddSamples(m_setPath, wavePaths, options);
    }
    // Where each wave went, on a line of the dialog rather than in a box. Without a set nothing
    // was tried, so the line has nothing to tell.
    if (outcome.result != jobs::AddOutcome::NoSetFile) {
        std::vector<Placed> placed;
        QStringList tips;
        for (std::size_t i = 0; i < outcome.keygroups.size() && i < wavePaths.size(); ++i) {
            placed.push_back({FileName(wavePaths[i]), outcome.keygroups[i]});
            tips.push_back(CMellishDlg::tr("%1 into keygroup %2")
                               .arg(Decoded(wavePaths[i]))
                               .arg(outcome.keygroups[i]));
        }
        if (placed.empty()) {
            ShowBatchLine(*this, CMellishDlg::tr("Nothing added"), {},
                          CMellishDlg::tr("Nothing added"));
        } else {
            ShowBatchLine(*this, CMellishDlg::tr("Added into keygroups: "), placed,
                          tips.join(QLatin1Char('\n')));
        }
    }
    ShowEmptyKeygroups();
    // The wait cursor has ended before the message shows, so the box gets the normal one.
    if (!outcome.text.empty()) {
        platform::ShowMessage(this, MellishJobText(outcome.text),
                              MessageDetails(outcome, m_setPath, wavePaths.size()));
    }
}

void CMellishDlg::dragEnterEvent(QDragEnterEvent* event) {
    m_drag.Enter(this, event, DropRefusal(event->mimeData()));
}

void CMellishDlg::dragMoveEvent(QDragMoveEvent* event) {
    m_drag.Move(event);
}

void CMellishDlg::dragLeaveEvent(QDragLeaveEvent* event) {
    m_drag.Leave();
    TableDialog::dragLeaveEvent(event);
}

void CMellishDlg::dropEvent(QDropEvent* event) {
    // One set file is chosen as "Select .sts" chooses it; wave files are added as "Select .wav"
    // adds them.
    if (m_drag.RefuseDrop(event)) {
        return;
    }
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
