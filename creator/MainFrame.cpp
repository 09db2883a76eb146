// The main frame, built from menu 128, accelerator table 128 and toolbar 128.
#include "creator/MainFrame.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "creator/CorvaneDoc.h"
#include "creator/CorvaneView.h"
#include "creator/DocTemplate.h"
#include "creator/Resources.h"
#include "jobs/Conversion.h"
#include "jobs/Selection.h"
#include "platform/BatchProgress.h"
#include "platform/FileDrop.h"
#include "platform/Modal.h"
#include "platform/WaitCursor.h"

using namespace corvane;

namespace {

const std::string kNoStartupDirText =
    std::string("The directory Corvane was started in could not be read, so the template file ") +
    jobs::kTemplateName + " cannot be found. Operation aborted";

}  // namespace

CMainFrame::CMainFrame(CCorvaneDoc& document, QString windowTitle, CommandRoute next,
                       QWidget* parent)
    : QMainWindow(parent),
      m_document(document),
      m_windowTitle(std::move(windowTitle)),
      m_next(std::move(next)) {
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
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.text));
        menu->setSeparatorsCollapsible(false);
        for (const MenuItem& item : popup.items) {
            if (item.command == kIdSeparator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setObjectName(QString::number(item.command));
            action->setStatusTip(CommandPrompt(item.command));
            action->setCheckable(item.checkable);
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            m_menuItems[command] = action;
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateBarChecks);
    }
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
    if (m_startupDir.empty()) {
        platform::ShowMessage(this, QString::fromLocal8Bit(kNoStartupDirText));
        return;
    }
    const std::optional<platform::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("*.wav"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
    if (!selection) {
        return;
    }
    Convert(jobs::SplitSelection(selection->folder, selection->names));
}

void CMainFrame::Convert(const std::vector<std::string>& wavePaths) {
    std::vector<jobs::CreateOutcome> outcomes;
    {
        platform::WaitCursor wait;
        // A long conversion shows its progress; Cancel stops it between two waves.
        platform::BatchProgress progress(this,
                                         QStringLiteral("Making a set from each wave file..."));
        jobs::RunOptions options;
        options.progress = [&progress](const jobs::Progress& done) {
            progress.Step(done.done, done.total);
        };
        options.cancel = progress.CancelFlag();
        outcomes = jobs::ConvertWaves(wavePaths, m_startupDir, options);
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
        const QString reason = QString::fromLocal8Bit(outcome.reason);
        if (outcome.Done()) {
            ++made;
            m_view->AddLine(
                (outcome.replaced ? QStringLiteral("Replaced ") : QStringLiteral("Made ")) + path);
            continue;
        }
        const QString text = QString::fromLocal8Bit(outcome.text);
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
    QString status =
        made == 1 ? QStringLiteral("1 set made") : QStringLiteral("%1 sets made").arg(made);
    if (failed > 0) {
        status += QStringLiteral(", %1 failed").arg(failed);
    }
    if (cancelled) {
        status += QStringLiteral(", cancelled");
    }
    SetStatusText(status);
}

void CMainFrame::ReportTemplate() {
    // Found out at start, before any wave is chosen, and told in the view and the status bar;
    // File > Open still reports it with its message.
    QString problem;
    if (m_startupDir.empty()) {
        problem = QString::fromLocal8Bit(kNoStartupDirText);
    } else {
        const QString path = QString::fromLocal8Bit(jobs::TemplatePath(m_startupDir));
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            problem = QStringLiteral("Could not open the template file ") + path +
                      QStringLiteral(": no set can be made until it is there");
        }
    }
    if (!problem.isEmpty()) {
        m_view->AddLine(problem);
        SetStatusText(QStringLiteral("Template file missing"));
    }
}

void CMainFrame::SetStatusText(const QString& text) {
    if (auto* message = m_wndStatusBar->findChild<QLabel*>(QString::number(kIdSeparator))) {
        message->setText(text);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!platform::DroppedFiles(event->mimeData(), u".wav").isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList files = platform::DroppedFiles(event->mimeData(), u".wav");
    if (files.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // File > Open with the dropped files in place of the file dialog's answer.
    if (m_startupDir.empty()) {
        platform::ShowMessage(this, QString::fromLocal8Bit(kNoStartupDirText));
        return;
    }
    std::vector<std::string> wavePaths;
    for (const QString& file : files) {
        wavePaths.push_back(QFile::encodeName(file).toStdString());
    }
    Convert(wavePaths);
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
