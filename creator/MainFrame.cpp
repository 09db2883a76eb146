// The main frame, built from menu 128, accelerator table 128 and toolbar 128.
#include "creator/MainFrame.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
#include "platform/Modal.h"
#include "platform/WaitCursor.h"
#include "sts/Selection.h"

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
    const std::optional<sts::FileSelection> selection = platform::AskOpenFiles(
        this,
        {QStringLiteral("*.wav"), QStringLiteral("*.wav"), platform::SelectionMode::Multiple});
    if (!selection) {
        return;
    }
    // Each failure is shown as it happens, after its conversion's wait cursor has ended, so the
    // box shows the normal one.
    for (const std::string& wavePath : sts::SplitSelection(*selection)) {
        jobs::CreateOutcome outcome;
        {
            platform::WaitCursor wait;
            outcome = jobs::CreateSetFromWave(wavePath, m_startupDir);
        }
        if (!outcome.text.empty()) {
            platform::ShowMessage(this, QString::fromLocal8Bit(outcome.text));
        }
        if (outcome.StopsConversion()) {
            break;
        }
    }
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
