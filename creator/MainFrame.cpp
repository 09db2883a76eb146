// The main frame, built from menu 128, accelerator table 128 and toolbar 128.
#include "creator/MainFrame.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "creator/CorvaneDoc.h"
#include "creator/CorvaneJobTexts.h"
#include "creator/CorvaneView.h"
#include "creator/DocTemplate.h"
#include "creator/Resources.h"
#include "jobs/Conversion.h"
#include "jobs/Selection.h"
#include "platform/BatchProgress.h"
#include "platform/FileDrop.h"
#include "platform/JobTexts.h"
#include "platform/Modal.h"
#include "platform/WaitCursor.h"

using namespace corvane;

namespace {

QString NoStartupDirText() {
    return QCoreApplication::translate("CMainFrame",
                                       "The directory Corvane was started in could not be read, so "
                                       "the template file %1 cannot be found. Operation aborted")
        .arg(QLatin1String(jobs::kTemplateName));
}

// A text of the conversion in the installed language.
QString JobText(const std::string& text) {
    return platform::TranslateJobText(QString::fromLocal8Bit(text), kCorvaneJobTexts);
}

QString Text(const std::string& path) {
    return QString::fromLocal8Bit(path);
}

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Why the file at path cannot be read as a template, in the system's words; empty when it can.
QString OpenReason(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return QCoreApplication::translate("CMainFrame", "it is a folder, not a file");
    }
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (file == nullptr) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    std::fclose(file);
    return QString();
}

// Why a drag is refused: a set is the commonest slip, so it is named.
QString DropRefusal(const QMimeData* data) {
    if (data != nullptr) {
        for (const QUrl& url : data->urls()) {
            if (url.toLocalFile().endsWith(QStringLiteral(".sts"), Qt::CaseInsensitive)) {
                return QCoreApplication::translate(
                    "CMainFrame",
                    "Corvane makes new sets from wave files and does not open sets: drop .wav "
                    "files here");
            }
        }
    }
    return QCoreApplication::translate("CMainFrame",
                                       "Only wave files (.wav) can be dropped here: Corvane makes "
                                       "a new set from each");
}

}  // namespace

CMainFrame::CMainFrame(CCorvaneDoc& document, QString windowTitle, CommandRoute next,
                       QWidget* parent)
    : QMainWindow(parent),
      m_document(document),
      m_windowTitle(std::move(windowTitle)),
      m_next(std::move(next)),
      m_settings(QCoreApplication::applicationName()),
      m_exampleTemplate(ExampleTemplatePath()) {
    connect(&m_lookAgain, &QTimer::timeout, this, &CMainFrame::TryOpenWaves);
    std::error_code error;
    m_startupDir = std::filesystem::current_path(error).string();
    if (error) {
        m_startupDir.clear();
    }

    setWindowIcon(CorvaneIcon());
    // The View popup shows and hides the bars; there is no second way through a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    CreateMenu();
    CreateAccelerators();
    CreateToolBar();
    CreateStatusBar();
    UpdateBarChecks();
    m_view = new CCorvaneView(this);
    setCentralWidget(m_view);
    resize(560, 360);
    setAcceptDrops(true);
    ReportTemplate();

    connect(&m_document, &CCorvaneDoc::TitleChanged, this, &CMainFrame::UpdateFrameTitle);
    UpdateFrameTitle();
}

void CMainFrame::CreateMenu() {
    for (const Popup& popup : kMenu128) {
        QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("corvane", popup.text));
        menu->setSeparatorsCollapsible(false);
        for (const MenuItem& item : popup.items) {
            if (item.command == kIdSeparator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QCoreApplication::translate("corvane", item.text));
            action->setObjectName(QString::number(item.command));
            action->setStatusTip(CommandPrompt(item.command));
            action->setCheckable(item.checkable);
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            m_menuItems[command] = action;
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateBarChecks);
    }
    // F1 opens the About box, as in the suite's other programs; the menu shows the key beside
    // the item's text.
    m_menuItems.at(kIdAppAbout)->setShortcut(QKeySequence(Qt::Key_F1));
}

void CMainFrame::CreateAccelerators() {
    for (const Accelerator& accelerator : kAccelerators128) {
        auto* key = new QAction(this);
        key->setShortcut(QKeySequence(accelerator.keys));
        const int command = accelerator.command;
        connect(key, &QAction::triggered, this, [this, command] { OnCommand(command); });
        addAction(key);
    }
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QString::number(kIdToolBar));
    m_wndToolBar->setIconSize(QSize(kToolbarPictureWidth, kToolbarPictureHeight));
    int picture = 0;
    for (const int command : kToolbar128) {
        if (command == kIdSeparator) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* button =
            m_wndToolBar->addAction(QIcon(ToolbarButtonPicture(picture++)), CommandTip(command));
        button->setObjectName(QString::number(command));
        button->setToolTip(CommandTip(command));
        button->setStatusTip(CommandPrompt(command));
        connect(button, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    // It docks on any side of the frame and starts at the top.
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QString::number(kIdStatusBar));
    for (const int pane : kIndicators) {
        if (pane == kIdSeparator) {
            // The message pane: the idle prompt, covered by a command's prompt while the pointer
            // is on its menu item or button.
            auto* message = new QLabel(LoadString(kIdsIdleMessage), m_wndStatusBar);
            message->setObjectName(QString::number(pane));
            m_wndStatusBar->addWidget(message, 1);
            continue;
        }
        // Qt tells nothing of the lock keys' state. The native modifiers of an X key event give
        // the state before that event, which is wrong just after the lock key itself, so the
        // indicators are shown unlit.
        auto* indicator = new QLabel(LoadString(pane), m_wndStatusBar);
        indicator->setObjectName(QString::number(pane));
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        indicator->setEnabled(false);
        m_wndStatusBar->addPermanentWidget(indicator);
    }
    setStatusBar(m_wndStatusBar);
}

void CMainFrame::OnCommand(int command) {
    if (!OnFrameCommand(command) && m_next) {
        m_next(command);
    }
}

bool CMainFrame::OnFrameCommand(int command) {
    switch (command) {
        case kIdFileOpen:
            OnFileOpen();
            return true;
        case kIdFileTemplate:
            OnFileTemplate();
            return true;
        case kIdViewToolbar:
            OnViewBar(*m_wndToolBar);
            return true;
        case kIdViewStatusBar:
            OnViewBar(*m_wndStatusBar);
            return true;
        case kIdAppExit:
            close();
            return true;
        default:
            return false;
    }
}

void CMainFrame::OnFileOpen() {
    const std::string folder = TemplateFolderForRun();
    if (folder.empty()) {
        return;
    }
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("*.wav"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
    if (!selection) {
        return;
    }
    Convert(jobs::SplitSelection(selection->folder, selection->names), folder);
}

void CMainFrame::OpenWaves(const QStringList& files) {
    // Waves that reach Corvane from outside (a file manager's Open, perhaps a double click) do
    // not replace the sets beside them unasked, as waves chosen in File > Open do: those sets may
    // be a musician's work on the sample.
    std::vector<std::string> wavePaths;
    QStringList taken;
    for (const QString& file : files) {
        const std::string wave = NativePath(file);
        if (QFileInfo::exists(Text(jobs::SetPathFor(wave)))) {
            taken.push_back(Text(jobs::SetPathFor(wave)));
        }
        wavePaths.push_back(wave);
    }
    if (!taken.isEmpty() && !ReplaceSets(taken)) {
        wavePaths.erase(std::remove_if(wavePaths.begin(), wavePaths.end(),
                                       [](const std::string& wave) {
                                           return QFileInfo::exists(Text(jobs::SetPathFor(wave)));
                                       }),
                        wavePaths.end());
        if (wavePaths.empty()) {
            return;
        }
    }
    const std::string folder = TemplateFolderForRun();
    if (folder.empty()) {
        return;
    }
    Convert(wavePaths, folder);
}

bool CMainFrame::ReplaceSets(const QStringList& sets) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    tr("A new set made from these waves would replace each set already there:") +
                        QStringLiteral("\n\n") + sets.join(QLatin1Char('\n')) +
                        QStringLiteral("\n\n") +
                        tr("Replace them? No makes only the sets that are not there yet."),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return platform::RunModal(box) == QMessageBox::Yes;
}

void CMainFrame::OpenWavesOnceShown(const QStringList& files) {
    constexpr int kLooks = 100;
    m_wavesToOpen = files;
    m_looksLeft = kLooks;
    TryOpenWaves();
}

void CMainFrame::TryOpenWaves() {
    // The window system places and maps the frame some time after show(); a box asked for
    // before that would stand in a corner of the screen.
    constexpr int kTryEveryMs = 20;
    const bool shown = windowHandle() != nullptr && windowHandle()->isExposed();
    if (!shown && m_looksLeft > 0) {
        --m_looksLeft;
        if (!m_lookAgain.isActive()) {
            m_lookAgain.setSingleShot(true);
            m_lookAgain.start(kTryEveryMs);
        }
        return;
    }
    const QStringList files = std::move(m_wavesToOpen);
    m_wavesToOpen.clear();
    OpenWaves(files);
}

std::string CMainFrame::TemplateFolder() const {
    // A chosen path of another name (the settings edited by hand) is passed over: the
    // conversion reads the template by its name.
    const QFileInfo chosen(m_settings.TemplatePath());
    if (!chosen.filePath().isEmpty() && chosen.fileName() == QLatin1String(jobs::kTemplateName)) {
        return NativePath(chosen.absolutePath());
    }
    return m_startupDir;
}

std::string CMainFrame::TemplateFolderForRun() {
    std::string folder = TemplateFolder();
    const bool there = !folder.empty() && OpenReason(Text(jobs::TemplatePath(folder))).isEmpty();
    if (!there && OpenReason(m_exampleTemplate).isEmpty() && OfferExampleTemplate(folder)) {
        UseTemplate(m_exampleTemplate);
        folder = TemplateFolder();
    }
    if (folder.empty()) {
        platform::ShowMessage(this, NoStartupDirText());
    }
    return folder;
}

bool CMainFrame::OfferExampleTemplate(const std::string& folder) {
    const QString missing =
        folder.empty()
            ? tr("The directory Corvane was started in could not be read, so no template file "
                 "can be found there.")
            : tr("There is no template file %1.").arg(Text(jobs::TemplatePath(folder)));
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    missing + QStringLiteral("\n\n") +
                        tr("Make the sets from the example template that came with Corvane, %1? "
                           "It is then remembered, as if chosen with File > Choose Template.")
                            .arg(m_exampleTemplate),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return platform::RunModal(box) == QMessageBox::Yes;
}

void CMainFrame::OnFileTemplate() {
    const QString name = QString::fromLatin1(jobs::kTemplateName);
    platform::OpenFileRequest request{tr("Templates"), name, platform::SelectionMode::Single};
    request.title = tr("Choose the Template");
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(this, request);
    if (!selection) {
        return;
    }
    const QString path = QFileInfo(Text(selection->folder)).absoluteFilePath();
    if (QFileInfo(path).fileName() != name) {
        platform::ShowMessage(
            this, tr("The template must be named %1, so %2 cannot be used. The template was not "
                     "changed")
                      .arg(name, path));
        return;
    }
    const QString reason = OpenReason(path);
    if (!reason.isEmpty()) {
        platform::ShowMessage(
            this, tr("Could not open the template file %1. The template was not changed").arg(path),
            reason);
        return;
    }
    UseTemplate(path);
}

void CMainFrame::UseTemplate(const QString& path) {
    m_settings.SetTemplatePath(path);
    m_view->AddLine(tr("New sets are copied from the template %1").arg(path));
    SetStatusText(LoadString(kIdsIdleMessage));
}

void CMainFrame::Convert(const std::vector<std::string>& wavePaths,
                         const std::string& templateFolder) {
    std::vector<jobs::CreateOutcome> outcomes;
    {
        platform::WaitCursor wait;
        // A long conversion shows its progress; Cancel stops it between two waves.
        platform::BatchProgress progress(this, tr("Making a set from each wave file..."));
        jobs::RunOptions options;
        options.progress = [&progress](const jobs::Progress& done) {
            progress.Step(done.done, done.total);
        };
        options.cancel = progress.CancelFlag();
        outcomes = jobs::ConvertWaves(wavePaths, templateFolder, options);
    }
    // The outcomes are told in the order of the waves, each failure's box after its line, once
    // the wait cursor and the progress dialog have gone, so the boxes show the normal cursor.
    // From the second box of a run on, the user may silence the rest of the run; the view lists
    // every outcome all the same.
    int made = 0;
    int failed = 0;
    int boxes = 0;
    bool cancelled = false;
    bool quiet = false;
    for (const jobs::CreateOutcome& outcome : outcomes) {
        const QString path = QString::fromLocal8Bit(outcome.path);
        const QString reason = JobText(outcome.reason);
        if (outcome.Done()) {
            ++made;
            m_view->AddLine((outcome.replaced ? tr("Replaced %1") : tr("Made %1")).arg(path));
            continue;
        }
        const QString text = JobText(outcome.text);
        m_view->AddLine(text.trimmed() +
                        (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + ")"));
        if (!quiet) {
            quiet = platform::ShowMessage(this, {text, reason, boxes > 0});
        }
        ++boxes;
        // A cancelled run ends with the outcome that says so; no wave of it failed.
        if (outcome.result == jobs::CreateOutcome::Cancelled) {
            cancelled = true;
        } else {
            ++failed;
        }
    }
    QString status = made == 1 ? tr("1 set made") : tr("%1 sets made").arg(made);
    if (failed > 0) {
        status += tr(", %1 failed").arg(failed);
    }
    if (cancelled) {
        status += tr(", cancelled");
    }
    SetStatusText(status);
}

void CMainFrame::ReportTemplate() {
    // Found out at start, before any wave is chosen, and told in the view and the status bar;
    // File > Open still reports it with its message.
    QString problem;
    const std::string folder = TemplateFolder();
    if (folder.empty()) {
        problem = NoStartupDirText();
    } else {
        const QString path = Text(jobs::TemplatePath(folder));
        const QString reason = OpenReason(path);
        if (!reason.isEmpty()) {
            problem = tr("Could not open the template file %1: no set can be made until it is "
                         "there (%2)")
                          .arg(path, reason);
        }
    }
    if (problem.isEmpty()) {
        // A template chosen once is used in place of the start-up directory's: say which.
        if (!m_settings.TemplatePath().isEmpty() && !folder.empty()) {
            m_view->AddLine(tr("New sets are copied from the template %1")
                                .arg(Text(jobs::TemplatePath(folder))));
        }
    } else {
        m_view->AddLine(problem);
        m_view->AddLine(OpenReason(m_exampleTemplate).isEmpty()
                            ? tr("File > Choose Template... chooses another one, such as the "
                                 "example template %1")
                                  .arg(m_exampleTemplate)
                            : tr("File > Choose Template... chooses another one"));
        SetStatusText(tr("Template file missing"));
    }
}

void CMainFrame::SetStatusText(const QString& text) {
    if (auto* message = m_wndStatusBar->findChild<QLabel*>(QString::number(kIdSeparator))) {
        message->setText(text);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    m_drag.Enter(this, event,
                 platform::DroppedFiles(event->mimeData(), u".wav").isEmpty()
                     ? DropRefusal(event->mimeData())
                     : QString());
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    m_drag.Move(event);
}

void CMainFrame::dragLeaveEvent(QDragLeaveEvent* event) {
    m_drag.Leave();
    QMainWindow::dragLeaveEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (m_drag.RefuseDrop(event)) {
        return;
    }
    const QStringList files = platform::DroppedFiles(event->mimeData(), u".wav");
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // File > Open with the dropped files in place of the file dialog's answer.
    OpenWaves(files);
}

void CMainFrame::OnViewBar(QWidget& bar) {
    bar.setVisible(!bar.isVisibleTo(this));
    UpdateBarChecks();
}

void CMainFrame::UpdateBarChecks() {
    m_menuItems.at(kIdViewToolbar)->setChecked(m_wndToolBar->isVisibleTo(this));
    m_menuItems.at(kIdViewStatusBar)->setChecked(m_wndStatusBar->isVisibleTo(this));
}

void CMainFrame::UpdateFrameTitle() {
    setWindowTitle(FrameCaption(m_document.Title(), m_windowTitle));
}
