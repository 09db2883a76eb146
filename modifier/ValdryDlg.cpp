// Valdry's dialog, laid out from dialog 102.
#include "modifier/ValdryDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>
#include <array>
#include <cstdio>

#include "jobs/Selection.h"
#include "modifier/ValdryApp.h"
#include "platform/BatchProgress.h"
#include "platform/FileDrop.h"
#include "platform/IntegerFields.h"
#include "platform/JobTexts.h"
#include "platform/Modal.h"
#include "platform/Notification.h"
#include "platform/WaitCursor.h"
#include "shell/MainDialogShell.h"
#include "shell/ProgramIcon.h"

namespace {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;
constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kStatic = ControlKind::Static;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kCheck = ControlKind::CheckBox;
constexpr unsigned kPlain = platform::kPlain;
constexpr unsigned kTab = platform::kTabStop;
constexpr unsigned kField = platform::kTabStop | platform::kBorder;
constexpr unsigned kOff = platform::kTabStop | platform::kDisabled;
constexpr unsigned kLines = platform::kNoWordWrap;

// Template order is tab order. The 10x10 boxes have no room for their "Check1" captions: each
// row is labelled by its static on the left. The two long statics at the bottom fill their boxes
// to the last pixel in the font they were drawn for; in a wider sans-serif a word-wrapped line
// would lose its last word to a line that does not fit, so they break only at "\n" and the
// dialog gives them a font small enough to fit.
// clang-format off
const platform::DialogTemplate kDialog102 = {CValdryDlg::kTemplateId,
    QT_TRANSLATE_NOOP("DialogTable", "Valdry: batch modifier for .sts files"), 212, 166, "MS Sans Serif", 8, {
    // id        kind     text                                                                                       x    y    w   h  style
    {kIdCancel, kButton, QT_TRANSLATE_NOOP("DialogTable", "&Exit"),                                               155, 144,  50, 14, kTab},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Set the following properties of all selected files"),   10,   5, 165, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Main Volume"),                                          10,  25,  50,  8, kPlain},
    {1001,      kEdit,   "",                                                                                       66,  25,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 99"),                                               91,  25,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Ind Out Volume"),                                       10,  39,  50,  8, kPlain},
    {1002,      kEdit,   "",                                                                                       66,  39,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 99"),                                               92,  39,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Zone 1 indout"),                                        10,  66,  50,  8, kPlain},
    {1003,      kEdit,   "",                                                                                       66,  66,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 14"),                                               92,  66,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Zone 2 indout"),                                        10,  80,  50,  8, kPlain},
    {1004,      kEdit,   "",                                                                                       66,  80,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 14"),                                               92,  80,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Zone 3 indout"),                                        10,  94,  50,  8, kPlain},
    {1005,      kEdit,   "",                                                                                       66,  94,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 14"),                                               92,  94,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Zone 4 indout"),                                        10, 108,  50,  8, kPlain},
    {1006,      kEdit,   "",                                                                                       66, 108,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 14"),                                               92, 108,  25, 10, kPlain},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Only affects KG 1"),                                   147,  65,  55,  8, kPlain},
    {kIdOk,     kButton, QT_TRANSLATE_NOOP("DialogTable", "Do It"),                                               147,  20,  55, 35, kTab},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Main Ind Out"),                                         10,  52,  42,  8, kPlain},
    {1007,      kEdit,   "",                                                                                       66,  52,  20, 12, kField},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "0 - 14"),                                               92,  52,  25, 10, kPlain},
    {1008,      kCheck,  "Check1",                                                                                120,  25,  10, 10, kTab},
    {1009,      kCheck,  "Check1",                                                                                120,  39,  10, 10, kTab},
    {1010,      kCheck,  "Check1",                                                                                120,  52,  10, 10, kTab},
    {1011,      kCheck,  "Check1",                                                                                120,  66,  10, 10, kTab},
    {1012,      kCheck,  "Check1",                                                                                120,  80,  10, 10, kTab},
    {1013,      kCheck,  "Check1",                                                                                120,  95,  10, 10, kTab},
    {1014,      kCheck,  "Check1",                                                                                120, 109,  10, 10, kTab},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Main Ind Out adds +1 to all zone ind out when\n"
                                                      "activated by the sampler itself"),           7, 136, 145, 20, kLines},
    {kIdStatic, kStatic, QT_TRANSLATE_NOOP("DialogTable", "Duplicate zone 1 -> zone 2 for mono samples"),           7, 125, 143,  8, kLines},
    {1015,      kCheck,  "Check8",                                                                                155, 125,  10, 10, kOff},
}};
// clang-format on

// An option box, the edit it makes read-only or editable, and the setting they stand for (its
// entry in jobs::kModifierFields). The pairing follows the rows of the dialog, not the
// numbering: 1010 goes with 1007.
struct OptionBox {
    int box;
    int edit;
    const jobs::ModifierField* field;
    const char* label;  // the row's static, which names the value in messages (a table text)
};

constexpr const auto& kFields = jobs::kModifierFields;

// clang-format off
constexpr std::array<OptionBox, 7> kOptions = {{
    {1008, 1001, &kFields[0], QT_TRANSLATE_NOOP("DialogTable", "Main Volume")},
    {1009, 1002, &kFields[1], QT_TRANSLATE_NOOP("DialogTable", "Ind Out Volume")},
    {1010, 1007, &kFields[2], QT_TRANSLATE_NOOP("DialogTable", "Main Ind Out")},
    {1011, 1003, &kFields[3], QT_TRANSLATE_NOOP("DialogTable", "Zone 1 indout")},
    {1012, 1004, &kFields[4], QT_TRANSLATE_NOOP("DialogTable", "Zone 2 indout")},
    {1013, 1005, &kFields[5], QT_TRANSLATE_NOOP("DialogTable", "Zone 3 indout")},
    {1014, 1006, &kFields[6], QT_TRANSLATE_NOOP("DialogTable", "Zone 4 indout")},
}};
// clang-format on

constexpr int kDuplicateIndicator = 1015;

// The batch's texts, which the job writes in English with the paths, counts and reasons put in.
constexpr const char* kValdryJobTexts[] = {
    QT_TRANSLATE_NOOP("jobs", "Could not open one of the .sts files you specified\n"),
    QT_TRANSLATE_NOOP("jobs",
                      "The file %1 Could not be proccessed. It has no keygroups. "
                      "Operation aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "The file %1 Could not be proccessed. It is not a sample set (%2). "
                      "Operation aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "Could not write the file %1. It was left as it was. Operation "
                      "aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "The file %1 is in use by another program. It was left as it was. "
                      "Operation aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "Could not write the file %1, and it could not be put back as it "
                      "was. Operation aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "The changed files could not be flushed to the disk. Operation "
                      "aborted"),
    QT_TRANSLATE_NOOP("jobs",
                      "Cancelled after %1 of %2 files. The files before %3 were changed; "
                      "it and the ones after it were left as they were"),
};

// How many sets were changed and how many already held the values, in a sentence; `beforeIt`
// counts those before the set a batch stopped at.
QString SetsDone(std::size_t changed, std::size_t unchanged, bool beforeIt) {
    if (unchanged == 0) {
        if (changed == 0) {
            return beforeIt ? CValdryDlg::tr("No set before it was changed.")
                            : CValdryDlg::tr("No set was changed.");
        }
        if (changed == 1) {
            return beforeIt ? CValdryDlg::tr("1 set before it was changed.")
                            : CValdryDlg::tr("1 set was changed.");
        }
        return (beforeIt ? CValdryDlg::tr("%1 sets before it were changed.")
                         : CValdryDlg::tr("%1 sets were changed."))
            .arg(changed);
    }
    const QString held =
        unchanged == 1 ? CValdryDlg::tr("already held the values and was left as it was.")
                       : CValdryDlg::tr("already held the values and were left as they were.");
    if (changed == 0) {
        const QString sets = unchanged == 1 ? (beforeIt ? CValdryDlg::tr("The set before it")
                                                        : CValdryDlg::tr("The set"))
                                            : (beforeIt ? CValdryDlg::tr("The %1 sets before it")
                                                        : CValdryDlg::tr("The %1 sets"))
                                                  .arg(unchanged);
        return sets + QLatin1Char(' ') + held;
    }
    const QString done = changed == 1 ? (beforeIt ? CValdryDlg::tr("1 set before it was changed")
                                                  : CValdryDlg::tr("1 set was changed"))
                                      : (beforeIt ? CValdryDlg::tr("%1 sets before it were changed")
                                                  : CValdryDlg::tr("%1 sets were changed"))
                                            .arg(changed);
    return done + QStringLiteral("; ") + CValdryDlg::tr("%1 more").arg(unchanged) +
           QLatin1Char(' ') + held;
}

// What the notice of a completed batch says.
platform::Notice DoneNotice(const jobs::BatchOutcome& outcome) {
    return {CValdryDlg::tr("Valdry has written the values"),
            SetsDone(outcome.changed.size(), outcome.unchanged.size(), false),
            QString::fromUtf8(kValdryInfo.desktopName)};
}

// The lines under the message of a batch that stopped: the file it stopped at with the system's
// reason, and how many sets before it were changed.
QString StopDetails(const jobs::BatchOutcome& outcome) {
    QStringList lines;
    const QString path = QString::fromLocal8Bit(outcome.path);
    const QString reason = ValdryJobText(outcome.reason);
    if (!reason.isEmpty()) {
        lines << (path.isEmpty() ? reason : path + QStringLiteral(": ") + reason);
    } else if (!path.isEmpty() && outcome.text.find(outcome.path) == std::string::npos) {
        lines << path;
    }
    const std::size_t changed = outcome.changed.size();
    const std::size_t unchanged = outcome.unchanged.size();
    // A cancel's own text counts the files done; it is only short of the ones that already held
    // the values. A failed flush stops no file in particular.
    const bool counted = outcome.result != jobs::BatchOutcome::FlushFailed &&
                         (outcome.result != jobs::BatchOutcome::Cancelled || unchanged > 0);
    if (counted) {
        lines << SetsDone(changed, unchanged, true);
    }
    return lines.join(QLatin1Char('\n'));
}

// What a message about a field's value says under it after its row's box was clicked: which
// field it is, and whether it can be corrected as it stands.
QString OptionDetails(const OptionBox& option, int clicked, bool readOnly) {
    const QString name = platform::TableText(option.label);
    if (option.box == clicked) {
        return readOnly
                   ? CValdryDlg::tr(
                         "\"%1\" is now switched off: its value is left alone in the files, "
                         "but it must still be a valid number. Tick its box again to correct "
                         "it.")
                         .arg(name)
                   : CValdryDlg::tr("\"%1\" is now switched on: correct its value in its field.")
                         .arg(name);
    }
    return readOnly
               ? platform::ReadOnlyFieldDetails(name)
               : CValdryDlg::tr("The value of \"%1\" is to be corrected in its field.").arg(name);
}

}  // namespace

QString ValdryJobText(const std::string& text) {
    return platform::TranslateJobText(QString::fromLocal8Bit(text), kValdryJobTexts);
}

CValdryDlg::CValdryDlg(QWidget* parent)
    : TableDialog(kDialog102, parent), m_hIcon(shell::ProgramIcon(kValdryInfo)) {
    WriteValues();
    shell::AddAboutEntry(*this, kValdryInfo);
    // One icon holds the big and the small picture. The platform draws the minimized window's
    // icon from it, so there is no painting or drag-icon handler here.
    setWindowIcon(m_hIcon);
    for (const OptionBox& option : kOptions) {
        ControlAs<QCheckBox>(option.box)->setChecked(true);
    }
    ControlAs<QCheckBox>(kDuplicateIndicator)->setChecked(true);
    for (const OptionBox& option : kOptions) {
        connect(ControlAs<QCheckBox>(option.box), &QCheckBox::clicked, this,
                [this, &option] { OnOption(option.box, option.edit); });
    }
    Control(kIdCancel)->setFocus(Qt::OtherFocusReason);
    setAcceptDrops(true);
}

bool CValdryDlg::ExchangeValues(bool read) {
    // The fields are exchanged in the order of their ids, which is not the order of the rows.
    std::array<platform::IntegerField, kOptions.size()> fields;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const jobs::ModifierField& field = *kOptions[i].field;
        fields[i] = {kOptions[i].edit, &(m_values.*field.value), field.min, field.max,
                     kOptions[i].label};
    }
    std::sort(fields.begin(), fields.end(),
              [](const platform::IntegerField& a, const platform::IntegerField& b) {
                  return a.id < b.id;
              });
    if (read) {
        return platform::ReadIntegerFields(*this, fields);
    }
    platform::WriteIntegerFields(*this, fields);
    return true;
}

void CValdryDlg::OnOption(int box, int edit) {
    // The click switches the edit first; then every value is read and checked in the order of
    // the ids, as "Do It" reads them, and the first one that does not pass is named with what
    // holds for its field now.
    const bool on = ControlAs<QCheckBox>(box)->isChecked();
    platform::SetReadOnly(*ControlAs<QLineEdit>(edit), !on);
    std::array<const OptionBox*, kOptions.size()> byId{};
    std::transform(kOptions.begin(), kOptions.end(), byId.begin(),
                   [](const OptionBox& option) { return &option; });
    std::sort(byId.begin(), byId.end(),
              [](const OptionBox* a, const OptionBox* b) { return a->edit < b->edit; });
    for (const OptionBox* option : byId) {
        auto* field = ControlAs<QLineEdit>(option->edit);
        const std::optional<int> value = platform::ParseInteger(field->text());
        QString message;
        if (!value) {
            message = platform::NotAnIntegerMessage();
        } else {
            m_values.*option->field->value = *value;
            if (*value < option->field->min || *value > option->field->max) {
                message = platform::OutOfRangeMessage(option->field->min, option->field->max);
            }
        }
        if (!message.isEmpty()) {
            platform::ShowMessage(this, message, OptionDetails(*option, box, field->isReadOnly()));
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return;
        }
    }
}

jobs::ModifierSettings CValdryDlg::SettingsToApply() const {
    jobs::ModifierSettings settings = m_values;
    for (const OptionBox& option : kOptions) {
        settings.*option.field->on = ControlAs<QCheckBox>(option.box)->isChecked();
    }
    return settings;
}

void CValdryDlg::ChooseFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) {
        files.push_back(QFile::encodeName(path).toStdString());
    }
    m_chosenFiles = std::move(files);
    // Started with its files, the dialog's natural answer is "Do It": Enter presses it, and the
    // title tells how many sets it will change.
    setWindowTitle(paths.size() == 1
                       ? CValdryDlg::tr("Valdry: 1 set to change")
                       : CValdryDlg::tr("Valdry: %1 sets to change").arg(paths.size()));
    Control(kIdOk)->setFocus(Qt::OtherFocusReason);
}

void CValdryDlg::OnOK() {
    if (!ReadValues()) {
        return;
    }
    std::optional<std::vector<std::string>> files = m_chosenFiles;
    if (!files) {
        const std::optional<platform::FileSelection> selection =
            platform::AskOpenFiles(this, {CValdryDlg::tr("sts files"), QStringLiteral("*.sts"),
                                          platform::SelectionMode::Multiple});
        if (selection) {
            files = jobs::SplitSelection(selection->folder, selection->names);
        }
    }
    if (files && !RunBatchOn(*files)) {
        return;
    }
    // A completed batch or a cancelled file dialog: read the (unchanged) values once more and
    // close, which ends the program.
    TableDialog::OnOK();
}

bool CValdryDlg::RunBatchOn(const std::vector<std::string>& paths) {
    jobs::BatchOutcome outcome;
    {
        platform::WaitCursor wait;
        // A long batch shows its progress; Cancel stops it between two files.
        platform::BatchProgress progress(this,
                                         CValdryDlg::tr("Writing the values into the files..."));
        jobs::RunOptions options;
        options.progress = [&progress](const jobs::Progress& done) {
            progress.Step(done.done, done.total);
        };
        options.cancel = progress.CancelFlag();
        outcome = jobs::RunBatch(paths, SettingsToApply(), options);
    }
    // The window closes after a batch; a user who started Valdry from a terminal reads there
    // what it did to each set, a failed batch included. The lines are for scripts and logs as
    // well, so they stay English in every language.
    for (const jobs::SetRun& run : outcome.batch.sets) {
        if (run.Ok()) {
            std::printf("%s %s\n", run.changed ? "Changed" : "Unchanged", run.path.c_str());
        }
    }
    std::fflush(stdout);
    // The wait cursor has ended before the message shows, so the box gets the normal one.
    if (outcome.result != jobs::BatchOutcome::Completed) {
        platform::ShowMessage(this, ValdryJobText(jobs::OutcomeText(outcome)),
                              StopDetails(outcome));
        return false;
    }
    // The desktop shows what the closing window did; where no notification service runs, nothing.
    platform::Notify(DoneNotice(outcome));
    return true;
}

void CValdryDlg::dragEnterEvent(QDragEnterEvent* event) {
    m_drag.Enter(
        this, event,
        platform::DroppedFiles(event->mimeData(), u".sts").isEmpty()
            ? CValdryDlg::tr("Valdry takes only .sts files, and this holds something else.")
            : QString());
}

void CValdryDlg::dragMoveEvent(QDragMoveEvent* event) {
    m_drag.Move(event);
}

void CValdryDlg::dragLeaveEvent(QDragLeaveEvent* event) {
    m_drag.Leave();
    TableDialog::dragLeaveEvent(event);
}

void CValdryDlg::dropEvent(QDropEvent* event) {
    if (m_drag.RefuseDrop(event)) {
        return;
    }
    const QStringList files = platform::DroppedFiles(event->mimeData(), u".sts");
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // "Do It" with the dropped files in place of the file dialog's answer.
    if (!ReadValues()) {
        return;
    }
    std::vector<std::string> paths;
    for (const QString& file : files) {
        paths.push_back(QFile::encodeName(file).toStdString());
    }
    if (RunBatchOn(paths)) {
        TableDialog::OnOK();
    }
}
