// Set Doctor's window.
#include "setdoctor/DoctorWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QThread>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "platform/Modal.h"
#include "platform/SettingsFile.h"
#include "setdoctor/CandidateDialog.h"
#include "setdoctor/CollectDialog.h"
#include "setdoctor/DoctorApp.h"
#include "setdoctor/PathText.h"
#include "setdoctor/PlanExport.h"
#include "setdoctor/SampleModel.h"
#include "shell/AboutDlg.h"

namespace setdoctor {
namespace {

// Holds the keys Folder1 to Folder32. The constructor reads them and RememberSearchFolders writes
// them, each building the key for itself, so a change to the section or to the key's form must be
// made in both.
constexpr char kSearchSection[] = "Search";
// How many folders searched are remembered.
constexpr int kRememberedFolders = 32;

// The nouns Count puts after a number, in the one and in the many.
[[maybe_unused]] constexpr const char* kCountedNouns[] = {
    QT_TRANSLATE_NOOP("setdoctor::Count", "set"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "sets"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "sample"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "samples"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "file"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "files"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "zone"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "zones"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "candidate"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "candidates"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "change"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "changes"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "change found"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "changes found"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "wave"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "waves"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "finding"),
    QT_TRANSLATE_NOOP("setdoctor::Count", "findings"),
};

// "1 set", "2 sets": the number and one of the nouns above, in the installed language.
QString Count(std::size_t n, const char* one, const char* many) {
    // Only 1 takes the singular, so 0 reads "0 sets". The noun reaches translate() through a
    // variable, where the translation tools cannot find it. A noun missing from the table above
    // would therefore stay untranslated.
    return QString::number(n) + QLatin1Char(' ') +
           QCoreApplication::translate("setdoctor::Count", n == 1 ? one : many);
}

// On a zone's row of the plan it holds the index of its change in m_plan. Set rows hold nothing
// under it, which is how the itemChanged handler tells the two apart. The index is good only until
// m_plan changes its order or size, so ShowPlan must follow such a change.
constexpr int kIndexRole = Qt::UserRole;

// A question with Yes and No, run through the modal host so that a test can answer it.
bool Ask(QWidget* parent, const QString& title, const QString& text) {
    // The dialog lives on the stack and owns its children, so nothing is left behind on return.
    // Closing it with Escape or the title bar rejects it and so counts as No.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text, &dialog);
    // The question carries file paths, and a label left to guess could take a name with tags in it
    // for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return platform::RunModal(dialog) == QDialog::Accepted;
}

// The one path a file dialog answers, in the system's bytes.
std::optional<std::string> AskPath(QWidget* parent, const platform::OpenFileRequest& request) {
    // For a single choice the whole path comes back in the folder field, which is why the names
    // are not looked at. A dismissed dialog and an empty path both give no value, so callers have
    // one case to test.
    const std::optional<platform::FileSelection> chosen = platform::AskOpenFiles(parent, request);
    if (!chosen || chosen->folder.empty()) {
        return std::nullopt;
    }
    return chosen->folder;
}

// The path made absolute, its bytes kept as they are (QFileInfo would read them as text).
std::string Absolute(const std::string& path) {
    // Works on the path alone, so the file need not exist: from /home/a, "sets/../waves" becomes
    // "/home/a/waves". If the current folder cannot be had, the path is returned as it was given.
    // OpenPaths and AddSearchPath compare paths as strings, and this gives them one form to
    // compare.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// A cell of the rules table keeps the path's own bytes beside the text it shows, so that a path
// that is no text (a set made on Windows stores its code page) comes back as it went in.
constexpr int kPathRole = Qt::UserRole + 2;

// The text shown may lose bytes that are no valid text, so the bytes go in beside it for CellPath
// to give back.
QTableWidgetItem* RuleCell(const std::string& path) {
    auto* cell = new QTableWidgetItem(Shown(path));
    cell->setData(kPathRole, QByteArray::fromStdString(path));
    return cell;
}

// The cell's path: its own bytes while the text shown is theirs, the text once it was edited.
std::string CellPath(const QTableWidgetItem& cell) {
    // Editing a cell changes its text but leaves the bytes under kPathRole, so bytes that no
    // longer show as the text are out of date and the text counts. Typing the old text again
    // brings the old bytes back. A cell made by Add Rule has no bytes at all, hence the null test.
    const QByteArray bytes = cell.data(kPathRole).toByteArray();
    const std::string path = bytes.toStdString();
    return !bytes.isNull() && Shown(path) == cell.text() ? path : Sys(cell.text());
}

// Only the unreadable kind has a reason to tell, so it leaves the switch for the longer text
// below. The translation context is spelled out because a free function has no tr() of the
// window's.
QString FolderProblemText(const jobs::FolderProblem& problem) {
    switch (problem.kind) {
        case jobs::FolderProblem::Kind::Missing:
            return QCoreApplication::translate("setdoctor::DoctorWindow", "%1 is not there")
                .arg(Shown(problem.folder));
        case jobs::FolderProblem::Kind::NotAFolder:
            return QCoreApplication::translate("setdoctor::DoctorWindow", "%1 is no folder")
                .arg(Shown(problem.folder));
        case jobs::FolderProblem::Kind::Unreadable:
            break;
    }
    return QCoreApplication::translate("setdoctor::DoctorWindow",
                                       "Could not list the folder %1: %2")
        .arg(Shown(problem.folder), JobText(problem.reason));
}

}  // namespace

// The views come before the menus and both before the first UpdateActions, which reaches into the
// tabs, the Apply button and the named actions. The folders remembered are only listed here, not
// searched: they wait in m_unsearched until the first library is opened or a folder is added, so
// the window comes up without touching them.
DoctorWindow::DoctorWindow(std::string settingsFile, QWidget* parent)
    : QMainWindow(parent),
      m_settingsFile(std::move(settingsFile)),
      m_index(std::make_shared<jobs::WaveIndex>()) {
    setWindowTitle(QString::fromUtf8(kDoctorInfo.name));
    setAcceptDrops(true);
    BuildViews();
    BuildMenus();
    // Both signals are emitted on the worker's thread. Called directly, Finished would run there
    // too, touch widgets from the wrong thread and have the worker wait for itself.
    connect(this, &DoctorWindow::ProgressMade, this, &DoctorWindow::ShowProgress,
            Qt::QueuedConnection);
    connect(this, &DoctorWindow::WorkDone, this, &DoctorWindow::Finished, Qt::QueuedConnection);
    if (!m_settingsFile.empty()) {
        for (int i = 1; i <= kRememberedFolders; ++i) {
            // An empty slot is passed over and does not end the list, and a folder named twice is
            // kept once. With Folder1=/a, Folder2 empty, Folder3=/a and Folder4=/b, the list
            // becomes /a, /b.
            const std::string folder = platform::ReadSettingsString(
                m_settingsFile, kSearchSection, "Folder" + std::to_string(i), "");
            if (!folder.empty() && std::find(m_searchFolders.begin(), m_searchFolders.end(),
                                             folder) == m_searchFolders.end()) {
                m_searchFolders.push_back(folder);
                m_unsearched.push_back(folder);
            }
        }
    }
    for (const std::string& folder : m_searchFolders) {
        m_foldersView->addItem(Shown(folder));
    }
    ShowLibrary();
    UpdateActions();
    resize(1000, 680);
}

DoctorWindow::~DoctorWindow() {
    // The worker uses this object for its signals and for m_finish, so it must have ended before
    // any member goes. The wait lasts until the job has seen the cancel and returned. Its finish
    // function is not run then, since queued signals die with their receiver.
    m_cancel = true;
    if (m_thread != nullptr) {
        m_thread->wait();
        delete m_thread;
    }
}

void DoctorWindow::BuildViews() {
    // The samples reach the list in three steps: the model reads m_library, the filter hides and
    // sorts its rows, and the view shows the filter. A row of the view is therefore no index into
    // the library until SelectedSample has mapped it back.
    m_model = new SampleModel(style(), this);
    m_filter = new SampleFilter(m_model, this);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* filters = new QHBoxLayout;
    m_counts = new QLabel(central);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_counts->setWordWrap(true);
    layout->addWidget(m_counts);
    m_statusFilter = new QComboBox(central);
    m_statusFilter->setObjectName(QStringLiteral("statusFilter"));
    // The two general choices share the item data with the plain status numbers that start at 0,
    // so their constants must lie outside the range of jobs::kSampleStatuses for ApplyFilter to
    // tell them apart.
    m_statusFilter->addItem(tr("Every status"), SampleFilter::kEveryStatus);
    m_statusFilter->addItem(tr("Needs fixing"), SampleFilter::kNeedsFixing);
    for (std::size_t s = 0; s < jobs::kSampleStatuses; ++s) {
        const auto status = static_cast<jobs::SampleStatus>(s);
        m_statusFilter->addItem(m_model->Icon(status), StatusWords(status), static_cast<int>(s));
    }
    m_textFilter = new QLineEdit(central);
    m_textFilter->setObjectName(QStringLiteral("textFilter"));
    m_textFilter->setPlaceholderText(tr("Filter by sample, set or folder"));
    m_textFilter->setClearButtonEnabled(true);
    auto* statusLabel = new QLabel(tr("&Show:"), central);
    statusLabel->setBuddy(m_statusFilter);
    filters->addWidget(statusLabel);
    filters->addWidget(m_statusFilter);
    filters->addWidget(m_textFilter, 1);
    layout->addLayout(filters);
    // Connected only now because the first item added to a combo box becomes current and signals
    // it. ApplyFilter reads both fields, so both have to be there before either can call it.
    connect(m_statusFilter, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_textFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });

    auto* split = new QSplitter(Qt::Vertical, central);
    auto* top = new QSplitter(Qt::Horizontal, split);
    m_samples = new QTreeView(top);
    m_samples->setObjectName(QStringLiteral("samples"));
    m_samples->setModel(m_filter);
    m_samples->setRootIsDecorated(false);
    m_samples->setUniformRowHeights(true);
    m_samples->setSelectionMode(QAbstractItemView::SingleSelection);
    m_samples->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_samples->setSortingEnabled(true);
    m_samples->sortByColumn(SampleModel::kStatus, Qt::AscendingOrder);
    m_samples->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_samples->setColumnWidth(SampleModel::kStatus, 200);
    m_samples->setColumnWidth(SampleModel::kSample, 170);
    m_samples->setColumnWidth(SampleModel::kZones, 60);
    m_samples->setColumnWidth(SampleModel::kSets, 50);
    // The selection model belongs to the model set above. A later setModel would bring a new one,
    // and this connection would no longer hear of the selection.
    connect(m_samples->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        ShowSample();
        UpdateActions();
    });
    connect(m_samples, &QTreeView::activated, this, [this] {
        // Enter or a double click opens the step that fits the sample. Several is asked first, so
        // that a sample with many candidates gets the choice among them and not a bare file
        // dialog. A sample that needs no fixing does nothing.
        const std::optional<std::size_t> sample = SelectedSample();
        if (sample && m_library.samples[*sample].status == jobs::SampleStatus::Several) {
            AskCandidate();
        } else if (sample && jobs::NeedsFixing(m_library.samples[*sample].status)) {
            AskLocate();
        }
    });
    m_uses = new QTreeWidget(top);
    m_uses->setObjectName(QStringLiteral("uses"));
    m_uses->setHeaderLabels({tr("Used by"), tr("Stored as")});
    m_uses->setColumnWidth(0, 180);
    m_uses->setRootIsDecorated(true);
    top->addWidget(m_samples);
    top->addWidget(m_uses);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);

    // The pages are used by number elsewhere, so their order matters: 0 is the plan and 4 the
    // portability check, whose titles get a count, 3 is the report that SetReport brings forward,
    // and UpdateActions turns off 0 to 2 while work runs. A page put in between means changing all
    // of these.
    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("tabs"));

    // The plan: a tick box each, Apply and the exports below.
    auto* planPage = new QWidget(m_tabs);
    auto* planLayout = new QVBoxLayout(planPage);
    m_planView = new QTreeWidget(planPage);
    m_planView->setObjectName(QStringLiteral("plan"));
    m_planView->setHeaderLabels({tr("Set / zone"), tr("Old path"), tr("New path"), tr("Found by")});
    m_planView->setColumnWidth(0, 300);
    m_planView->setColumnWidth(1, 260);
    m_planView->setColumnWidth(2, 260);
    connect(m_planView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        // ShowPlan sets m_filling while it builds the rows, so that only a change by the user is
        // taken as a tick. The tick goes straight into m_plan, which Apply and the exports read;
        // the tree itself is never read back.
        if (m_filling || !item->data(0, kIndexRole).isValid()) {
            return;
        }
        const auto index = item->data(0, kIndexRole).toULongLong();
        if (index < m_plan.size()) {
            m_plan[index].ticked = item->checkState(0) == Qt::Checked;
        }
        UpdateActions();
    });
    planLayout->addWidget(m_planView);
    auto* planButtons = new QHBoxLayout;
    m_applyButton = new QPushButton(tr("&Apply"), planPage);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    auto* applyButton = m_applyButton;
    auto* csvButton = new QPushButton(tr("Export &CSV..."), planPage);
    auto* jsonButton = new QPushButton(tr("Export &JSON..."), planPage);
    auto* clearButton = new QPushButton(tr("C&lear Plan"), planPage);
    planButtons->addWidget(applyButton);
    planButtons->addStretch(1);
    planButtons->addWidget(csvButton);
    planButtons->addWidget(jsonButton);
    planButtons->addWidget(clearButton);
    planLayout->addLayout(planButtons);
    connect(applyButton, &QPushButton::clicked, this, [this] { Apply(); });
    connect(csvButton, &QPushButton::clicked, this, [this] { AskExport(false); });
    connect(jsonButton, &QPushButton::clicked, this, [this] { AskExport(true); });
    // No test for running work is needed here: UpdateActions disables the whole page, and this
    // button with it, while a job runs.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        m_plan.clear();
        ShowPlan();
    });
    m_tabs->addTab(planPage, tr("&Plan"));

    // The rules: from and to, edited in place.
    auto* rulesPage = new QWidget(m_tabs);
    auto* rulesLayout = new QVBoxLayout(rulesPage);
    m_rulesView = new QTableWidget(0, 2, rulesPage);
    m_rulesView->setObjectName(QStringLiteral("rules"));
    m_rulesView->setHorizontalHeaderLabels(
        {tr("From (as the sets store it)"), tr("To (where the waves are)")});
    m_rulesView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Any edit reads the whole table again rather than one rule, because half-filled rows give no
    // rule and so rows and rules need not line up.
    connect(m_rulesView, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling) {
            ReadRulesTable();
        }
    });
    rulesLayout->addWidget(m_rulesView);
    auto* ruleButtons = new QHBoxLayout;
    auto* addRule = new QPushButton(tr("Add &Rule"), rulesPage);
    auto* removeRule = new QPushButton(tr("Remo&ve Rule"), rulesPage);
    auto* loadRules = new QPushButton(tr("L&oad..."), rulesPage);
    auto* saveRules = new QPushButton(tr("&Save..."), rulesPage);
    auto* useRules = new QPushButton(tr("Plan by R&ules"), rulesPage);
    ruleButtons->addWidget(addRule);
    ruleButtons->addWidget(removeRule);
    ruleButtons->addStretch(1);
    ruleButtons->addWidget(loadRules);
    ruleButtons->addWidget(saveRules);
    ruleButtons->addWidget(useRules);
    rulesLayout->addLayout(ruleButtons);
    connect(addRule, &QPushButton::clicked, this, [this] {
        // The cells are made while m_filling is on, so that putting them in does not read the
        // table back. They must exist, as editItem needs an item to open and ReadRulesTable passes
        // over rows without them. The new row becomes a rule only when both cells have text.
        m_filling = true;
        const int row = m_rulesView->rowCount();
        m_rulesView->insertRow(row);
        m_rulesView->setItem(row, 0, new QTableWidgetItem);
        m_rulesView->setItem(row, 1, new QTableWidgetItem);
        m_filling = false;
        m_rulesView->editItem(m_rulesView->item(row, 0));
    });
    connect(removeRule, &QPushButton::clicked, this, [this] {
        if (m_rulesView->currentRow() >= 0) {
            m_rulesView->removeRow(m_rulesView->currentRow());
            // Removing a row does not signal itemChanged, so m_rules has to be read again by hand.
            ReadRulesTable();
        }
    });
    connect(loadRules, &QPushButton::clicked, this, [this] { AskLoadRules(); });
    connect(saveRules, &QPushButton::clicked, this, [this] { AskSaveRules(); });
    connect(useRules, &QPushButton::clicked, this, [this] { PlanByRules(); });
    m_tabs->addTab(rulesPage, tr("R&ules"));

    // The folders searched.
    auto* foldersPage = new QWidget(m_tabs);
    auto* foldersLayout = new QVBoxLayout(foldersPage);
    m_foldersView = new QListWidget(foldersPage);
    m_foldersView->setObjectName(QStringLiteral("searchFolders"));
    foldersLayout->addWidget(m_foldersView);
    auto* folderButtons = new QHBoxLayout;
    auto* addFolder = new QPushButton(tr("&Add Folder..."), foldersPage);
    auto* removeFolder = new QPushButton(tr("&Remove Folder"), foldersPage);
    folderButtons->addWidget(addFolder);
    folderButtons->addWidget(removeFolder);
    folderButtons->addStretch(1);
    foldersLayout->addLayout(folderButtons);
    connect(addFolder, &QPushButton::clicked, this, [this] { AskSearchFolder(); });
    connect(removeFolder, &QPushButton::clicked, this, [this] { RemoveSearchFolder(); });
    m_tabs->addTab(foldersPage, tr("&Search Folders"));

    // The report.
    auto* reportPage = new QWidget(m_tabs);
    auto* reportLayout = new QVBoxLayout(reportPage);
    m_reportView = new QPlainTextEdit(reportPage);
    m_reportView->setObjectName(QStringLiteral("report"));
    m_reportView->setReadOnly(true);
    m_reportView->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportLayout->addWidget(m_reportView);
    auto* reportButtons = new QHBoxLayout;
    auto* copyReport = new QPushButton(tr("&Copy"), reportPage);
    auto* saveReport = new QPushButton(tr("Save &As..."), reportPage);
    reportButtons->addStretch(1);
    reportButtons->addWidget(copyReport);
    reportButtons->addWidget(saveReport);
    reportLayout->addLayout(reportButtons);
    connect(copyReport, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_reportView->toPlainText()); });
    connect(saveReport, &QPushButton::clicked, this, [this] { AskSaveReport(); });
    m_tabs->addTab(reportPage, tr("Re&port"));

    // The portability check.
    m_portabilityView = new QTreeWidget(m_tabs);
    m_portabilityView->setObjectName(QStringLiteral("portability"));
    m_portabilityView->setHeaderLabels({tr("Set / zone"), tr("Finding")});
    m_portabilityView->setColumnWidth(0, 320);
    m_tabs->addTab(m_portabilityView, tr("Por&tability"));

    split->addWidget(top);
    split->addWidget(m_tabs);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setCentralWidget(central);

    m_progressLabel = new QLabel(this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progress"));
    m_progressBar->setMaximumWidth(220);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    // This only raises the flag. The job ends when it looks at it, and Finished still runs what
    // the job returned, so each finish function has to cope with work that was cut short.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
    statusBar()->addWidget(m_progressLabel, 1);
    statusBar()->addPermanentWidget(m_progressBar);
    statusBar()->addPermanentWidget(m_cancelButton);
    m_progressBar->hide();
    m_cancelButton->hide();
}

void DoctorWindow::BuildMenus() {
    // Makes one menu entry. The name is how the toolbar and UpdateActions find the action again
    // through findChild, so it must match their strings exactly. A quiet entry is turned off while
    // a job runs; Quit, Help and About are not quiet and stay in reach.
    const auto add = [this](QMenu* menu, const QString& text, const char* name,
                            const QKeySequence& key, std::function<void()> run, bool quiet) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
        }
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        if (quiet) {
            m_quietActions.push_back(action);
        }
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(
        file, tr("&Open Sets..."), "openSets", QKeySequence::Open, [this] { AskOpenSets(); }, true);
    add(
        file, tr("Open &Folder..."), "openFolder", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        [this] { AskOpenFolder(); }, true);
    file->addSeparator();
    add(
        file, tr("Export Plan as &CSV..."), "exportCsv", {}, [this] { AskExport(false); }, true);
    add(
        file, tr("Export Plan as &JSON..."), "exportJson", {}, [this] { AskExport(true); }, true);
    add(
        file, tr("Save &Report..."), "saveReport", {}, [this] { AskSaveReport(); }, true);
    file->addSeparator();
    add(
        file, tr("&Quit"), "quit", QKeySequence::Quit, [this] { close(); }, false);

    QMenu* find = menuBar()->addMenu(tr("&Find"));
    add(
        find, tr("&Add Search Folder..."), "addSearchFolder", QKeySequence(Qt::CTRL | Qt::Key_F),
        [this] { AskSearchFolder(); }, true);
    add(
        find, tr("&Locate Sample..."), "locate", QKeySequence(Qt::CTRL | Qt::Key_L),
        [this] { AskLocate(); }, true);
    add(
        find, tr("Choose &Candidate..."), "chooseCandidate", QKeySequence(Qt::CTRL | Qt::Key_K),
        [this] { AskCandidate(); }, true);

    QMenu* plan = menuBar()->addMenu(tr("&Plan"));
    add(
        plan, tr("Plan Samples Found by &Name"), "planByName", {}, [this] { PlanByName(); }, true);
    add(
        plan, tr("Plan &Case Fixes"), "planCase", {}, [this] { PlanCase(); }, true);
    add(
        plan, tr("Plan by &Rules"), "planByRules", {}, [this] { PlanByRules(); }, true);
    plan->addSeparator();
    // Apply and Undo are kept in members because UpdateActions asks more of them than that no work
    // runs.
    m_applyAction = add(
        plan, tr("&Apply"), "apply", QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { Apply(); },
        true);
    m_undoAction = add(
        plan, tr("&Undo Last Apply"), "undo", QKeySequence::Undo, [this] { Undo(); }, true);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    add(
        tools, tr("&Collect for Sharing..."), "collect", {}, [this] { AskCollect(); }, true);
    add(
        tools, tr("Check &Portability"), "portabilityCheck", {}, [this] { CheckPortability(); },
        true);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(
        help, tr("Set Doctor &Help"), "help", QKeySequence(Qt::Key_F1), [this] { ShowHelp(); },
        false);
    add(
        help, QString::fromUtf8(TranslatedDoctorInfo().aboutEntry), "about", {},
        [this] { ShowAbout(); }, false);

    QToolBar* bar = addToolBar(tr("Main"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar shows the very actions of the menus, so enabling one changes both places. This
    // has to come after the menus are built: a name not found would give a null action.
    for (const char* name :
         {"openFolder", "addSearchFolder", "locate", "planByName", "apply", "undo"}) {
        bar->addAction(findChild<QAction*>(QString::fromLatin1(name)));
    }
}

void DoctorWindow::UpdateActions() {
    // Call this after a change to the selection, the plan, the last Apply or the running work. The
    // loop must come first: Apply, Undo, locate and chooseCandidate are quiet actions too, and the
    // stricter conditions below would be overwritten if the loop ran after them.
    const bool busy = Busy();
    for (QAction* action : m_quietActions) {
        action->setEnabled(!busy);
    }
    const bool ticked = std::any_of(m_plan.begin(), m_plan.end(),
                                    [](const jobs::PlannedChange& c) { return c.ticked; });
    m_applyAction->setEnabled(!busy && ticked);
    m_applyButton->setEnabled(!busy && ticked);
    m_undoAction->setEnabled(!busy && m_lastApply.has_value());
    const std::optional<std::size_t> sample = SelectedSample();
    const bool fixable = sample && jobs::NeedsFixing(m_library.samples[*sample].status);
    findChild<QAction*>(QStringLiteral("locate"))->setEnabled(!busy && fixable);
    // The test of fixable also guards the access to the sample: it is true only when one is
    // selected, and the && stops before the index is used otherwise.
    findChild<QAction*>(QStringLiteral("chooseCandidate"))
        ->setEnabled(!busy && fixable && !m_library.samples[*sample].candidates.empty());
    // The report and the findings stay readable while work runs; what changes the plan, the
    // rules or the folders waits.
    for (int page = 0; page < 3; ++page) {
        m_tabs->widget(page)->setEnabled(!busy);
    }
}

// --- Background work -----------------------------------------------------------------------------

void DoctorWindow::Start(const QString& label,
                         std::function<std::function<void()>(const Work&)> job) {
    // The job runs on the worker's thread and returns a second function, which Finished runs on
    // the window's thread. Only that second function may change the library, the plan or a widget;
    // the job itself gets copies or shared pointers. Callers ask Busy() first, since m_thread is
    // overwritten here without a look at what it holds.
    m_cancel = false;
    m_label = label;
    m_progressLabel->setText(label);
    // A range of 0 to 0 makes the bar show that something runs without saying how much, until
    // ShowProgress learns a total.
    m_progressBar->setRange(0, 0);
    m_progressBar->show();
    m_cancelButton->show();
    // The worker tells the window through signals, which reach it queued, on its own thread.
    Work work{&m_cancel, [this](std::size_t done, std::size_t total) {
                  emit ProgressMade(static_cast<qulonglong>(done), static_cast<qulonglong>(total));
              }};
    m_thread = QThread::create([this, job = std::move(job), work] {
        m_finish = job(work);  // read by Finished only once WorkDone has come
        emit WorkDone();
    });
    UpdateActions();
    m_thread->start();
}

void DoctorWindow::ShowProgress(qulonglong done, qulonglong total) {
    if (m_thread == nullptr) {
        return;  // a late word from work that has ended
    }
    // A total of 0 means that only a count is known, as when AddSearchPath walks a folder whose
    // size nobody has told. The bar then stays as Start set it and the label counts up.
    if (total == 0) {
        m_progressLabel->setText(tr("%1 %2 so far").arg(m_label).arg(done));
        return;
    }
    // The bar takes int, while the counts are 64 bits wide. Both values are cut at 2^30, so a
    // total of 3,000,000,000 gives a bar of 1,073,741,824 that is full once that many are done,
    // rather than a number wrapped below zero.
    constexpr qulonglong kMost = 1 << 30;
    m_progressBar->setRange(0, static_cast<int>(std::min(total, kMost)));
    m_progressBar->setValue(static_cast<int>(std::min(done, kMost)));
}

void DoctorWindow::Finished() {
    // WorkDone is emitted from inside the thread's function, so the thread may still be on its
    // last steps and has to be waited for before it is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_progressBar->hide();
    m_cancelButton->hide();
    m_progressLabel->clear();
    // Moved out and cleared before it is called, as m_thread was above, so that the function finds
    // the window free and may start another job, whose own result then goes into an empty
    // m_finish.
    std::function<void()> finish = std::move(m_finish);
    m_finish = nullptr;
    if (finish) {
        finish();
    }
    UpdateActions();
    // The finish function may have started more work by now, and then Idle waits for the end of
    // that.
    if (!Busy()) {
        emit Idle();
    }
}

// --- Opening and searching -----------------------------------------------------------------------

void DoctorWindow::Open(const QStringList& setsAndFolders) {
    // For callers that hold text. Paths that come as bytes go straight to OpenPaths, so that a
    // name which is no valid text is not changed on the way.
    std::vector<std::string> items;
    for (const QString& item : setsAndFolders) {
        items.push_back(Sys(item));
    }
    OpenPaths(items);
}

void DoctorWindow::OpenPaths(const std::vector<std::string>& setsAndFolders) {
    // A call while work runs is dropped, not kept for later. An empty list leaves the library
    // shown as it is.
    if (Busy() || setsAndFolders.empty()) {
        return;
    }
    std::vector<std::string> items;
    for (const std::string& item : setsAndFolders) {
        items.push_back(Absolute(item));
    }
    // Opening the same items again keeps the Undo. The lists are compared in order, so /a, /b and
    // then /b, /a count as different.
    if (items != m_opened) {
        m_lastApply.reset();  // an Undo is for the sets shown
    }
    // Kept from before the reading, even if that is cancelled, because RunPlan opens these same
    // items again after an Apply or Undo.
    m_opened = items;
    // The folders remembered are searched once, with the first library opened.
    std::vector<std::string> unsearched = std::move(m_unsearched);
    // A vector that was moved from may hold anything valid, so it is emptied by hand before the
    // finish function may fill it again.
    m_unsearched.clear();
    // The index is shared with the worker, which adds to it without a lock. That works because the
    // window reads it only before Start or in the finish function, after the thread has ended.
    // Code that reads m_index must keep to this.
    std::shared_ptr<jobs::WaveIndex> index = m_index;
    // The index keeps the problems of earlier searches. With 2 of them now and 3 afterwards,
    // ReportSearch starts at position 2 and tells only the new one.
    const std::size_t problemsBefore = index->Problems().size();
    Start(tr("Reading the sets..."), [this, items, unsearched, index,
                                      problemsBefore](const Work& work) {
        jobs::Library library =
            jobs::OpenLibrary(items, {.progress =
                                          [&](const jobs::Progress& p) {
                                              // Each report is an event queued for the window, so
                                              // only every 64th is passed on, and the last: of 150
                                              // sets, those at 64, 128 and 150.
                                              if (p.done % 64 == 0 || p.done == p.total) {
                                                  work.progress(p.done, p.total);
                                              }
                                          },
                                      .cancel = work.cancel});
        bool searched = true;
        for (const std::string& folder : unsearched) {
            index->Add(folder, {.cancel = work.cancel, .cap = kSearchCap});
            // Once false it stays false, and then all the folders of this list are due again, also
            // those that were finished. A stop at the cap does not count as a cancel, for
            // searching again would stop there too.
            searched = searched && index->Stopped() != jobs::WaveIndex::Stop::Cancelled;
        }
        // Comes after the folders were searched, so that the status of each sample already takes
        // in what was found there.
        jobs::Classify(library, index.get());
        // std::function can hold only what can be copied, and a shared pointer lets the library
        // travel in one without being copied itself.
        auto shared = std::make_shared<jobs::Library>(std::move(library));
        return std::function<void()>([this, shared, unsearched, searched, index, problemsBefore] {
            m_library = std::move(*shared);
            // A planned change names its sample and its use by their positions in the library,
            // which mean nothing in the new one.
            m_plan.clear();
            if (!searched) {
                m_unsearched = unsearched;  // searched again with the next library or folder
            }
            ShowLibrary();
            ShowPlan();
            QStringList problems;
            for (const jobs::FolderProblem& problem : m_library.problems) {
                problems << FolderProblemText(problem);
            }
            if (m_library.cancelled) {
                statusBar()->showMessage(
                    tr("Cancelled: %1 read").arg(Count(m_library.sets.size(), "set", "sets")));
            }
            if (!problems.isEmpty()) {
                Message(tr("Some of what was opened could not be read."),
                        problems.join(QLatin1Char('\n')));
            }
            ReportSearch(*index, problemsBefore);
        });
    });
}

void DoctorWindow::ReportSearch(const jobs::WaveIndex& index, std::size_t problemsBefore) {
    // Stopped() tells of the latest search of this index. The cap and the unreadable folders are
    // reported separately, so one call may show two messages, one after the other.
    if (index.Stopped() == jobs::WaveIndex::Stop::AtCap) {
        Message(tr("The search stopped at %1 files: the folders searched hold more. "
                   "Search a smaller folder for the rest.")
                    .arg(kSearchCap));
    }
    QStringList problems;
    for (std::size_t i = problemsBefore; i < index.Problems().size(); ++i) {
        problems << FolderProblemText(index.Problems()[i]);
    }
    if (!problems.isEmpty()) {
        Message(tr("Some folders could not be searched."), problems.join(QLatin1Char('\n')));
    }
}

void DoctorWindow::RememberSearchFolders() {
    if (m_settingsFile.empty()) {
        return;
    }
    // All 32 slots are written each time, and those past the end are emptied: with two folders,
    // Folder3 to Folder32 become empty, so that a removed folder does not come back at the next
    // start. Folders beyond the 32nd are searched in this run but not remembered.
    for (int i = 0; i < kRememberedFolders; ++i) {
        const auto at = static_cast<std::size_t>(i);
        platform::WriteSettingsString(
            m_settingsFile, kSearchSection, "Folder" + std::to_string(i + 1),
            at < m_searchFolders.size() ? m_searchFolders[at] : std::string());
    }
}

QStringList DoctorWindow::SearchFolders() const {
    QStringList folders;
    for (const std::string& folder : m_searchFolders) {
        folders << Shown(folder);
    }
    return folders;
}

void DoctorWindow::AddSearchFolder(const QString& folder) {
    AddSearchPath(Sys(folder));
}

void DoctorWindow::AddSearchPath(const std::string& folder) {
    if (Busy() || folder.empty()) {
        return;
    }
    const std::string path = Absolute(folder);
    // A folder already listed is not added a second time, but it is searched again below, so
    // adding it once more picks up files that have arrived since.
    if (std::find(m_searchFolders.begin(), m_searchFolders.end(), path) == m_searchFolders.end()) {
        m_searchFolders.push_back(path);
        m_foldersView->addItem(Shown(path));
        RememberSearchFolders();
    }
    std::shared_ptr<jobs::WaveIndex> index = m_index;
    // The worker classifies a copy, because the window goes on showing and reading m_library while
    // it runs.
    auto library = std::make_shared<jobs::Library>(m_library);
    const std::size_t problemsBefore = index->Problems().size();
    std::vector<std::string> remembered = std::move(m_unsearched);
    m_unsearched.clear();
    Start(tr("Searching %1...").arg(Shown(path)),
          [this, index, library, path, remembered, problemsBefore](const Work& work) {
              std::vector<std::string> left;  // what a cancel leaves unsearched
              for (const std::string& folder : remembered) {
                  // The folder asked for may also be among those still due. It is left to the
                  // search below, which reports its progress and counts its files.
                  if (folder != path) {
                      index->Add(folder, {.cancel = work.cancel, .cap = kSearchCap});
                      if (index->Stopped() == jobs::WaveIndex::Stop::Cancelled) {
                          left.push_back(folder);
                      }
                  }
              }
              // Taken after the remembered folders were searched, so that the message counts this
              // folder alone: if those brought the index from 100 files to 400 and this one to
              // 450, it says 50.
              const std::size_t before = index->Files();
              // The total is passed as 0 because a walk does not know how many files are to come;
              // ShowProgress then shows the count alone.
              index->Add(path, {.progress = [&](std::size_t files) { work.progress(files, 0); },
                                .cancel = work.cancel,
                                .cap = kSearchCap});
              if (index->Stopped() == jobs::WaveIndex::Stop::Cancelled) {
                  left.push_back(path);
              }
              jobs::Classify(*library, index.get());
              const std::size_t added = index->Files() - before;
              return std::function<void()>([this, index, library, added, problemsBefore, left] {
                  m_library = std::move(*library);
                  m_unsearched.insert(m_unsearched.end(), left.begin(), left.end());
                  // The sets were not read again, only classified anew, so the plan is kept here
                  // and merely rid of what the new search no longer supports. The library must be
                  // in place first, as it is what the plan is held against.
                  DropStalePlans();
                  ShowLibrary();
                  QString said = tr("%1 found in the folder").arg(Count(added, "file", "files"));
                  if (!left.empty()) {
                      said +=
                          tr("; the search was cancelled, and is made again with the "
                             "next library or folder");
                  }
                  ReportSearch(*index, problemsBefore);
                  // Comes last so that it stands in the status bar in place of what DropStalePlans
                  // may have written there.
                  statusBar()->showMessage(said);
              });
          });
}

void DoctorWindow::RemoveSearchFolder() {
    QListWidgetItem* item = m_foldersView->currentItem();
    if (Busy() || item == nullptr) {
        return;
    }
    // The row is also the index in m_searchFolders, because the constructor and AddSearchPath
    // append to both in the same order. It has to be read before the item is deleted.
    const int row = m_foldersView->row(item);
    if (row >= 0 && static_cast<std::size_t>(row) < m_searchFolders.size()) {
        m_searchFolders.erase(m_searchFolders.begin() + row);
    }
    // Deleting a list item also takes it out of its list.
    delete item;
    RememberSearchFolders();
    // The index is made again from the folders left.
    m_unsearched.clear();
    // Every folder left is searched here, so none remains due from before. The search fills a
    // fresh index, and m_index stays as it is until the new one is finished.
    const std::vector<std::string> folders = m_searchFolders;
    auto library = std::make_shared<jobs::Library>(m_library);
    Start(tr("Searching the folders again..."), [this, folders, library](const Work& work) {
        auto index = std::make_shared<jobs::WaveIndex>(
            folders, jobs::IndexOptions{.cancel = work.cancel, .cap = kSearchCap});
        jobs::Classify(*library, index.get());
        return std::function<void()>([this, index, library, folders] {
            m_index = index;
            m_library = std::move(*library);
            if (index->Stopped() == jobs::WaveIndex::Stop::Cancelled) {
                // A search cut short is made whole with the next library or folder.
                m_index = std::make_shared<jobs::WaveIndex>();
                // The partial index is dropped and every folder becomes due again. The library is
                // then classified without an index, so that no sample keeps a status drawn from
                // the search that was cut short.
                m_unsearched = folders;
                jobs::Classify(m_library, nullptr);
                statusBar()->showMessage(
                    tr("The search was cancelled; the folders are searched again with the next "
                       "library or folder"));
            }
            DropStalePlans();
            ShowLibrary();
            // This index began empty, so all its problems are new and are told from the first.
            ReportSearch(*index, 0);
        });
    });
}

// --- The sample list -----------------------------------------------------------------------------

QString DoctorWindow::CountsText() const {
    // Builds a line such as "12 samples in 3 sets (1 could not be read): ", followed by the number
    // of samples in each status that has any. The unread sets are among the 3, not beside them.
    const auto counts = jobs::CountByStatus(m_library);
    QStringList parts;
    for (std::size_t s = 0; s < jobs::kSampleStatuses; ++s) {
        if (counts[s] > 0) {
            parts << QStringLiteral("%1 %2").arg(counts[s]).arg(
                StatusWords(static_cast<jobs::SampleStatus>(s)));
        }
    }
    std::size_t unread = 0;
    for (const jobs::LibrarySet& set : m_library.sets) {
        unread += set.Done() ? 0 : 1;
    }
    QString text = tr("%1 in %2")
                       .arg(Count(m_library.samples.size(), "sample", "samples"),
                            Count(m_library.sets.size(), "set", "sets"));
    if (unread > 0) {
        text += tr(" (%1 could not be read)").arg(unread);
    }
    if (!parts.isEmpty()) {
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    return text;
}

void DoctorWindow::ShowLibrary() {
    // Call this whenever m_library has been replaced. The model is given the library's address,
    // and the counts and the details on the right are texts made from it, so all three would
    // otherwise show the old one.
    m_counts->setText(CountsText());
    m_model->Show(&m_library);
    ShowSample();
    UpdateActions();
}

void DoctorWindow::ApplyFilter() {
    m_filter->SetStatus(m_statusFilter->currentData().toInt());
    m_filter->SetText(m_textFilter->text());
}

std::optional<std::size_t> DoctorWindow::SelectedSample() const {
    // The view's row counts only what passes the filter, in the order sorted, so its row 0 may be
    // sample 7 of the library. Mapping it back gives the model's row, which is the index in
    // m_library.samples. The range is checked as well, since callers use the result as an index
    // without further tests.
    const QModelIndex current = m_filter->mapToSource(m_samples->currentIndex());
    if (!current.isValid() || static_cast<std::size_t>(current.row()) >= m_library.samples.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(current.row());
}

void DoctorWindow::ShowSample() {
    m_uses->clear();
    const std::optional<std::size_t> index = SelectedSample();
    if (!index) {
        return;
    }
    const jobs::LibrarySample& sample = m_library.samples[*index];
    // Rows that name a file or a set span both columns, so that a long path is read whole.
    const auto spanned = [](QTreeWidgetItem* item) {
        item->setFirstColumnSpanned(true);
        item->setToolTip(0, item->text(0));
        return item;
    };
    spanned(new QTreeWidgetItem(m_uses, {tr("Looked for: %1").arg(Shown(sample.file))}));
    // Keyed by the set's position in the library, so that uses in sets 0, 2, 0 give two rows, the
    // first with two zones. Each row joins the tree when it is made, so sets stand in the order
    // they are first met.
    std::map<std::size_t, QTreeWidgetItem*> bySet;
    for (const jobs::SampleUse& use : sample.uses) {
        // A reference to the map's slot, which is null when the set is new, so that storing the
        // row here is what later uses of the same set find.
        QTreeWidgetItem*& set = bySet[use.set];
        if (set == nullptr) {
            set = spanned(new QTreeWidgetItem(m_uses, {Shown(m_library.sets[use.set].path)}));
        }
        auto* zone = new QTreeWidgetItem(
            set, {tr("keygroup %1 zone %2").arg(use.keygroup).arg(use.zone), Shown(use.stored)});
        // The text shown is what the set stores. If a file is known for it, the tip names that
        // file instead, as its path on the disk may differ.
        zone->setToolTip(
            1, use.onDisk.empty() ? Shown(use.stored) : tr("On disk: %1").arg(Shown(use.onDisk)));
    }
    if (!sample.candidates.empty()) {
        auto* candidates = spanned(new QTreeWidgetItem(
            m_uses, {Count(sample.candidates.size(), "candidate", "candidates")}));
        for (const std::string& candidate : sample.candidates) {
            spanned(new QTreeWidgetItem(candidates, {Shown(candidate)}));
        }
    }
    m_uses->expandAll();
}

// --- Locating, candidates and rules --------------------------------------------------------------

void DoctorWindow::AskLocate() {
    // The sample is fixed before the dialog opens, and its index is what LocatePath gets, whatever
    // is selected by then.
    const std::optional<std::size_t> sample = SelectedSample();
    if (Busy() || !sample) {
        return;
    }
    const std::optional<std::string> file =
        AskPath(this, {tr("Wave files"), QStringLiteral("*.wav *.WAV *.Wav"),
                       platform::SelectionMode::Single, platform::OpenFileRequest::Kind::Open,
                       tr("Locate %1").arg(Shown(m_library.samples[*sample].name))});
    if (file) {
        LocatePath(*sample, Absolute(*file));
    }
}

void DoctorWindow::Locate(std::size_t sample, const QString& file) {
    LocatePath(sample, Sys(QFileInfo(file).absoluteFilePath()));
}

void DoctorWindow::LocatePath(std::size_t sample, const std::string& path) {
    // The dialog, the candidates and Locate all end here. A sample that needs no fixing is passed
    // over without a word. Otherwise the file is planned for the sample's uses, and the folder
    // rule that follows from the move is offered for the other missing samples. Nothing is written
    // to a set until Apply.
    if (sample >= m_library.samples.size() ||
        !jobs::NeedsFixing(m_library.samples[sample].status)) {
        return;
    }
    const QString file = Shown(path);
    if (!jobs::NamesRegularFile(path)) {
        Message(tr("%1 is no file that a set can name.").arg(file));
        return;
    }
    const jobs::LibrarySample& one = m_library.samples[sample];
    // Worked out before anything is taken from m_plan, so that a refused file leaves the earlier
    // plan for this sample as it was.
    jobs::Plan located = jobs::PlanLocated(m_library, sample, path);
    if (located.empty()) {
        // An empty plan has two causes, told apart here: either every use already stores this very
        // path, both sides being put through SlashPath first, or the path does not fit into a set.
        Message(std::all_of(one.uses.begin(), one.uses.end(),
                            [&](const jobs::SampleUse& use) {
                                return jobs::SlashPath(use.stored) == jobs::SlashPath(path);
                            })
                    ? tr("The sets name %1 already: it is there again. Open the "
                         "library again to see it found.")
                          .arg(file)
                    : tr("The path %1 cannot be stored in a set: it is longer than "
                         "255 bytes, or holds CW.")
                          .arg(file));
        return;
    }
    // The user's pick replaces what was planned for the sample.
    m_plan.erase(std::remove_if(m_plan.begin(), m_plan.end(),
                                [&](const jobs::PlannedChange& c) { return c.sample == sample; }),
                 m_plan.end());
    jobs::AddToPlan(m_plan, located);
    ShowPlan();
    // The rule is drawn from the first use only, even where other uses store other paths. The
    // change for this sample is already planned at this point, so leaving early loses nothing but
    // the offer.
    const std::optional<jobs::PathRule> rule = jobs::DeriveRule(one.uses.front().stored, path);
    if (!rule) {
        return;
    }
    // The sample itself is handed over to be left out, so both numbers in the question speak of
    // the others.
    const jobs::RuleReach reach = jobs::ReachOf(m_library, *rule, sample);
    if (reach.found == 0) {
        statusBar()->showMessage(
            tr("Planned %1; the folder rule it gives finds no other missing sample")
                .arg(Count(located.size(), "zone", "zones")));
        return;
    }
    const QString question =
        tr("%1 moved from\n%2\nto\n%3\n\nThis also finds %4 of %5 other missing "
           "samples. Add the rule and plan them?")
            .arg(Shown(one.name), Shown(rule->from), Shown(rule->to))
            .arg(reach.found)
            .arg(reach.missing);
    // A No drops only the rule; the file just located stays in the plan.
    if (Ask(this, tr("Add the Rule?"), question)) {
        if (std::find(m_rules.begin(), m_rules.end(), *rule) == m_rules.end()) {
            m_rules.push_back(*rule);
            // The table has to show the new rule before PlanByRules runs, because that reads
            // m_rules back from the table and would otherwise lose it.
            ShowRules();
        }
        PlanByRules();
    }
}

void DoctorWindow::AskCandidate() {
    const std::optional<std::size_t> sample = SelectedSample();
    if (Busy() || !sample || m_library.samples[*sample].candidates.empty()) {
        return;
    }
    const jobs::LibrarySample& one = m_library.samples[*sample];
    // The dialog gets the path as the first use stores it, beside the candidates. uses.front()
    // needs a sample with at least one use.
    CandidateDialog dialog(one.uses.front().stored, one.candidates, this);
    if (platform::RunModal(dialog) == QDialog::Accepted && dialog.Chosen()) {
        LocatePath(*sample, *dialog.Chosen());  // the path as found, byte for byte
    }
}

void DoctorWindow::ShowRules() {
    // Setting a cell signals itemChanged, which would have ReadRulesTable clear m_rules while this
    // loop is still walking through it.
    m_filling = true;
    m_rulesView->setRowCount(0);
    for (const jobs::PathRule& rule : m_rules) {
        const int row = m_rulesView->rowCount();
        m_rulesView->insertRow(row);
        m_rulesView->setItem(row, 0, RuleCell(rule.from));
        m_rulesView->setItem(row, 1, RuleCell(rule.to));
    }
    m_filling = false;
}

void DoctorWindow::SetRules(const jobs::RuleTable& rules) {
    m_rules = rules;
    ShowRules();
}

void DoctorWindow::ReadRulesTable() {
    // The table is what counts, and m_rules is made from it anew. A row with an empty cell gives
    // no rule but stays in the table to be finished. Of three rows with the second half filled,
    // two rules come out, the second of them from the third row.
    m_rules.clear();
    for (int row = 0; row < m_rulesView->rowCount(); ++row) {
        const QTableWidgetItem* from = m_rulesView->item(row, 0);
        const QTableWidgetItem* to = m_rulesView->item(row, 1);
        if (from != nullptr && to != nullptr && !from->text().isEmpty() && !to->text().isEmpty()) {
            m_rules.push_back({CellPath(*from), CellPath(*to)});
        }
    }
}

void DoctorWindow::AskLoadRules() {
    const std::optional<std::string> file = AskPath(
        this, {tr("Rules files"), QStringLiteral("*.rules *.txt"), platform::SelectionMode::Single,
               platform::OpenFileRequest::Kind::Open, tr("Load Rules")});
    if (!file) {
        return;
    }
    // A file that cannot be read leaves the present rules alone. One with some bad lines still
    // replaces them with its good ones, and the lines passed over are shown. Rules loaded are not
    // merged with those in the table.
    const jobs::RulesLoad load = jobs::LoadRules(*file);
    if (load.result == jobs::RulesLoad::ReadFailed) {
        Message(JobText(load.text), JobText(load.reason));
        return;
    }
    SetRules(load.rules);
    if (load.result == jobs::RulesLoad::BadLines) {
        Message(tr("Some lines of %1 hold no rule and were passed over.").arg(Shown(*file)),
                JobLines(load.text));
    }
}

void DoctorWindow::AskSaveRules() {
    // Read back first, so that what is saved is what the table shows, less its unfinished rows.
    ReadRulesTable();
    const std::optional<std::string> file =
        AskPath(this, {tr("Rules files"), QStringLiteral("*.rules"),
                       platform::SelectionMode::Single, platform::OpenFileRequest::Kind::Save,
                       tr("Save Rules"), QStringLiteral("moved.rules")});
    if (!file) {
        return;
    }
    const jobs::RulesSave save = jobs::SaveRules(*file, m_rules);
    if (!save.Done()) {
        Message(JobText(save.text), JobText(save.reason));
    } else {
        statusBar()->showMessage(tr("Saved %1").arg(Shown(*file)));
    }
}

// --- The plan ------------------------------------------------------------------------------------

void DoctorWindow::PlanByRules() {
    // A rule with a problem is only left out of this run; it stays in the table to be mended. The
    // rules that can be used are planned first, and the others are told of afterwards in one
    // message.
    ReadRulesTable();
    QStringList refused;
    jobs::RuleTable usable;
    for (const jobs::PathRule& rule : m_rules) {
        if (const std::string problem = jobs::RuleProblem(rule); !problem.empty()) {
            refused << QStringLiteral("%1 -> %2: %3")
                           .arg(Shown(rule.from), Shown(rule.to), JobText(problem));
        } else {
            usable.push_back(rule);
        }
    }
    const std::size_t added = jobs::AddToPlan(m_plan, jobs::PlanByRules(m_library, usable));
    ShowPlan();
    statusBar()->showMessage(tr("The rules planned %1").arg(Count(added, "change", "changes")));
    if (!refused.isEmpty()) {
        Message(tr("Some rules cannot be used."), refused.join(QLatin1Char('\n')));
    }
}

void DoctorWindow::PlanByName() {
    // Works from the files the last search found, so with no folder searched it has little to go
    // by. AddToPlan returns how many changes it took in, and that is the number shown.
    const std::size_t added = jobs::AddToPlan(m_plan, jobs::PlanByName(m_library));
    ShowPlan();
    statusBar()->showMessage(
        tr("Planned %1 to files found by name").arg(Count(added, "change", "changes")));
}

void DoctorWindow::PlanCase() {
    const std::size_t added = jobs::AddToPlan(m_plan, jobs::PlanCase(m_library));
    ShowPlan();
    statusBar()->showMessage(tr("Planned %1 of case").arg(Count(added, "change", "changes")));
}

void DoctorWindow::DropStalePlans() {
    // The tree is built again only if something was dropped, since its rows hold indexes that
    // shift as soon as a change is taken out.
    if (const std::size_t dropped = jobs::DropStale(m_plan, m_library); dropped > 0) {
        ShowPlan();
        statusBar()->showMessage(
            tr("%1 by name taken out of the plan: the folders searched no longer "
               "bear them out")
                .arg(Count(dropped, "change found", "changes found")));
    }
}

void DoctorWindow::ShowPlan() {
    // On until the tree is complete, so that no change made here is taken for a tick by the user.
    m_filling = true;
    m_planView->setUpdatesEnabled(false);
    m_planView->clear();
    std::map<std::size_t, std::vector<std::size_t>> bySet;
    for (std::size_t i = 0; i < m_plan.size(); ++i) {
        const jobs::PlannedChange& change = m_plan[i];
        // Groups the changes by set and keeps their places in m_plan: changes in sets 2, 0, 2 give
        // set 0 with change 1, and set 2 with changes 0 and 2. The positions of sample and use are
        // not checked, so the plan must belong to the library in m_library.
        bySet[m_library.samples[change.sample].uses[change.use].set].push_back(i);
    }
    // The items are made apart from the view and given to it at once: a view told of each
    // item on its own takes time that grows with the square of a large plan.
    QList<QTreeWidgetItem*> sets;
    for (const auto& [set, changes] : bySet) {
        auto* setItem = new QTreeWidgetItem(
            QStringList{Shown(m_library.sets[set].path) + QStringLiteral("  (") +
                        Count(changes.size(), "change", "changes") + QLatin1Char(')')});
        QList<QTreeWidgetItem*> zones;
        for (const std::size_t i : changes) {
            const jobs::PlannedChange& change = m_plan[i];
            const jobs::SampleUse& use = m_library.samples[change.sample].uses[change.use];
            auto* item = new QTreeWidgetItem(
                QStringList{tr("keygroup %1 zone %2").arg(use.keygroup).arg(use.zone),
                            Shown(use.stored), Shown(change.to), JobText(change.why)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, change.ticked ? Qt::Checked : Qt::Unchecked);
            // The position in m_plan, not in the group, as that is where the itemChanged handler
            // writes the tick.
            item->setData(0, kIndexRole, static_cast<qulonglong>(i));
            item->setToolTip(1, Shown(use.stored));
            item->setToolTip(2, Shown(change.to));
            zones.push_back(item);
        }
        setItem->addChildren(zones);
        sets.push_back(setItem);
    }
    m_planView->addTopLevelItems(sets);
    // Spanning and expanding are kept by the view, not by the item, so they take effect only once
    // the items are in the tree.
    for (QTreeWidgetItem* setItem : sets) {
        setItem->setFirstColumnSpanned(true);
        setItem->setExpanded(true);
    }
    m_planView->setUpdatesEnabled(true);
    m_filling = false;
    m_tabs->setTabText(0, m_plan.empty() ? tr("&Plan") : tr("&Plan (%1)").arg(m_plan.size()));
    UpdateActions();
}

std::string DoctorWindow::PlanCsv() const {
    // The namespace is needed, since the bare name would find this member and not the free
    // function. PlanBySet gives the same changes that Apply would run.
    return setdoctor::PlanCsv(jobs::PlanBySet(m_library, m_plan));
}

void DoctorWindow::AskExport(bool json) {
    const std::optional<std::string> file = AskPath(
        this, {json ? tr("JSON files") : tr("CSV files"),
               json ? QStringLiteral("*.json") : QStringLiteral("*.csv"),
               platform::SelectionMode::Single, platform::OpenFileRequest::Kind::Save,
               tr("Export Plan"), json ? QStringLiteral("plan.json") : QStringLiteral("plan.csv")});
    // Busy is asked after the dialog, so the answer holds for the moment when the work would
    // start.
    if (!file || Busy()) {
        return;
    }
    // The CSV is made from memory alone and can be saved at once. The JSON needs the sets to be
    // read, so it goes to the worker.
    if (!json) {
        SaveExport(*file, PlanCsv());
        return;
    }
    // The JSON tells what each set would answer: the plan is rehearsed, writing nothing.
    std::vector<jobs::SetPlan> plans = jobs::PlanBySet(m_library, m_plan);
    const std::string& path = *file;
    Start(tr("Checking the plan..."), [this, plans = std::move(plans), path](const Work& work) {
        jobs::RunOptions options;
        options.dryRun = true;
        options.cancel = work.cancel;
        options.progress = [&](const jobs::Progress& p) { work.progress(p.done, p.total); };
        auto text = std::make_shared<std::string>(
            setdoctor::PlanJson(jobs::RelinkSetsByPlan(plans, options)));
        // The file is saved in the finish function because SaveExport shows messages, which must
        // be done on the window's thread.
        return std::function<void()>([this, text, path] { SaveExport(path, *text); });
    });
}

void DoctorWindow::SaveExport(const std::string& file, const std::string& text) {
    const jobs::RulesSave save = jobs::SaveText(file, text, "plan");
    if (!save.Done()) {
        Message(JobText(save.text), JobText(save.reason));
    } else {
        statusBar()->showMessage(tr("Exported the plan to %1").arg(Shown(file)));
    }
}

void DoctorWindow::Apply() {
    if (Busy()) {
        return;
    }
    // Taken by value, so the job runs on the plan as it was ticked at this moment. An empty result
    // means that no change is ticked, which can also be so with changes listed.
    std::vector<jobs::SetPlan> plans = jobs::PlanBySet(m_library, m_plan);
    if (plans.empty()) {
        Message(tr("No change of the plan is ticked."));
        return;
    }
    RunPlan(tr("Relinking the sets..."), std::move(plans), false);
}

void DoctorWindow::Undo() {
    if (Busy() || !m_lastApply) {
        return;
    }
    // An Undo is run like any other plan, made from what the last Apply recorded. It does not
    // itself become something to undo, so there is no redo.
    RunPlan(tr("Putting the paths back..."), jobs::UndoPlan(*m_lastApply), true);
}

void DoctorWindow::RunPlan(const QString& label, std::vector<jobs::SetPlan> plans, bool undo) {
    // Copied for the worker, which opens them again after the run. The index is used as it stands:
    // relinking changes what the sets say, not where the waves are.
    const std::vector<std::string> items = m_opened;
    std::shared_ptr<jobs::WaveIndex> index = m_index;
    Start(label, [this, plans = std::move(plans), items, index, undo](const Work& work) {
        jobs::RunOptions options;
        options.cancel = work.cancel;
        options.progress = [&](const jobs::Progress& p) { work.progress(p.done, p.total); };
        auto run = std::make_shared<jobs::RelinkRun>(jobs::RelinkSetsByPlan(plans, options));
        // The library is read again, as the sets are now (whole, even after a cancel: it is
        // what the window shows next).
        auto after = std::make_shared<jobs::Library>(
            jobs::OpenLibrary(items, {.progress = [&](const jobs::Progress& p) {
                                  if (p.done % 64 == 0 || p.done == p.total) {
                                      work.progress(p.done, p.total);
                                  }
                              }}));
        jobs::Classify(*after, index.get());
        return std::function<void()>([this, run, after, undo] {
            // The run's outcome and the library read after it take effect together. The plan is
            // cleared because it points into the old library, and because its changes have been
            // tried; what failed has to be planned again.
            m_library = std::move(*after);
            m_plan.clear();
            if (undo && m_lastApply) {
                // What the Undo did not put back, and may yet: the sets it did not reach (a
                // cancel), or could not write; not those changed since.
                jobs::RelinkRun left = jobs::StillToUndo(*m_lastApply, *run);
                // Cleared only after StillToUndo has read it, and set again only if something is
                // left that can be put back. Otherwise the Undo action would stay on with nothing
                // to do.
                m_lastApply.reset();
                if (!jobs::UndoPlan(left).empty()) {
                    m_lastApply = std::move(left);
                }
            } else if (!undo && !jobs::UndoPlan(*run).empty()) {
                m_lastApply = *run;  // an Apply that wrote nothing keeps the earlier Undo
            }
            ShowLibrary();
            ShowPlan();
            // The report is made with the library just read, so what it says of it is the state
            // after the run and not before.
            SetReport((undo ? tr("Undo of the last Apply\n") : QString()) +
                      JobLines(jobs::ApplyReport(*run, m_library)));
        });
    });
}

// --- Report, collect, portability ----------------------------------------------------------------

void DoctorWindow::SetReport(const QString& text) {
    m_reportView->setPlainText(text);
    // The Report page, by its place among the tabs.
    m_tabs->setCurrentIndex(3);
}

QString DoctorWindow::ReportText() const {
    return m_reportView->toPlainText();
}

void DoctorWindow::AskSaveReport() {
    const std::optional<std::string> file =
        AskPath(this, {tr("Text files"), QStringLiteral("*.txt"), platform::SelectionMode::Single,
                       platform::OpenFileRequest::Kind::Save, tr("Save Report"),
                       QStringLiteral("report.txt")});
    if (!file) {
        return;
    }
    // The text is written as UTF-8, which is what toStdString gives, whatever the system's own
    // encoding.
    const jobs::RulesSave save =
        jobs::SaveText(*file, m_reportView->toPlainText().toStdString(), "report");
    if (!save.Done()) {
        Message(JobText(save.text), JobText(save.reason));
    }
}

void DoctorWindow::AskCollect() {
    if (Busy() || m_library.sets.empty()) {
        return;
    }
    std::vector<std::string> sets;
    for (const jobs::LibrarySet& set : m_library.sets) {
        // A set that could not be read has no known samples to copy, so it is not offered.
        if (set.Done()) {
            sets.push_back(set.path);
        }
    }
    const jobs::CollectChoice split = jobs::SplitForCollect(m_library, sets);
    const std::set<std::string> incomplete(split.incomplete.begin(), split.incomplete.end());
    // Runs beside sets, one flag for each at the same position: with sets A, B, C and only B
    // lacking a sample, it is false, true, false. Leaving out a set here would shift the flags of
    // all that follow.
    std::vector<bool> missing;
    for (const std::string& set : sets) {
        missing.push_back(incomplete.count(set) > 0);
    }
    CollectDialog dialog(sets, missing, this);
    if (platform::RunModal(dialog) == QDialog::Accepted && !dialog.Folder().isEmpty()) {
        Collect(dialog.ChosenSets(), dialog.Folder(), dialog.Prefix());
    }
}

void DoctorWindow::Collect(const std::vector<std::string>& sets, const QString& folder,
                           const QString& prefix) {
    if (Busy()) {
        return;
    }
    // Split again because this can be called with any sets, not only those the dialog offered.
    // Only the complete ones are copied; the others are named in the report.
    const jobs::CollectChoice choice = jobs::SplitForCollect(m_library, sets);
    const std::string into = Sys(QFileInfo(folder).absoluteFilePath());
    // Without a prefix the root is the target folder itself.
    const std::string root = prefix.isEmpty() ? into : Sys(prefix);
    Start(tr("Collecting the sets..."), [this, choice, into, root](const Work& work) {
        jobs::RunOptions options;
        options.cancel = work.cancel;
        options.progress = [&](const jobs::Progress& p) { work.progress(p.done, p.total); };
        jobs::CollectedSamples samples(into, root);
        auto run = std::make_shared<jobs::CollectRun>(
            jobs::CollectSets(choice.complete, samples, options));
        return std::function<void()>([this, run, choice, into] {
            QString report = tr("Collect into %1\n").arg(Shown(into));
            // The lists are gathered apart from the report because each is headed by its count,
            // which is known only after all the outcomes have been gone through.
            QString done;
            QString failed;
            std::size_t collected = 0;
            std::size_t failures = 0;
            for (const jobs::CollectOutcome& outcome : run->sets) {
                if (outcome.result == jobs::CollectOutcome::Collected) {
                    ++collected;
                    done += tr("  %1 -> %2 (%3)\n")
                                .arg(Shown(outcome.path), Shown(outcome.copiedSet),
                                     Count(outcome.waves.size(), "wave", "waves"));
                } else {
                    ++failures;
                    failed += QStringLiteral("  %1%2\n")
                                  .arg(JobText(outcome.text),
                                       outcome.reason.empty()
                                           ? QString()
                                           : QStringLiteral(" (%1)").arg(JobText(outcome.reason)));
                }
            }
            report += tr("Collected: %1\n").arg(Count(collected, "set", "sets")) + done;
            report += tr("Not collected, a sample missing: %1\n")
                          .arg(Count(choice.incomplete.size(), "set", "sets"));
            for (const std::string& set : choice.incomplete) {
                report += QStringLiteral("  %1\n").arg(Shown(set));
            }
            report += tr("Failed: %1\n").arg(Count(failures, "set", "sets")) + failed;
            // A cancel leaves the copies made so far in place, so the report lists them above and
            // says here that the rest is lacking.
            if (run->batch.cancelled) {
                report += tr("Cancelled; the sets after were not collected\n");
            }
            if (!run->batch.flushed) {
                report += tr("The copies could not be flushed to the disk: %1\n")
                              .arg(JobText(run->batch.flushReason));
            }
            SetReport(report);
        });
    });
}

void DoctorWindow::CheckPortability() {
    if (Busy()) {
        return;
    }
    std::vector<std::string> sets;
    // Every set is taken, also those that could not be read when the library was opened: the check
    // works from the paths and reports its own failures.
    for (const jobs::LibrarySet& set : m_library.sets) {
        sets.push_back(set.path);
    }
    Start(tr("Checking the sets..."), [this, sets](const Work& work) {
        auto run =
            std::make_shared<jobs::PortabilityRun>(jobs::CheckPortability(sets, work.cancel));
        return std::function<void()>([this, run] {
            m_portabilityView->clear();
            for (const jobs::SetPortability& set : run->sets) {
                // Only sets with something to tell get a row. One that could not be checked has no
                // findings either, so Done() must be asked too, or it would pass for a set in
                // order.
                if (set.Done() && set.findings.empty()) {
                    continue;
                }
                auto* setItem = new QTreeWidgetItem(m_portabilityView, {Shown(set.path)});
                if (!set.Done()) {
                    setItem->setText(1, JobText(set.text));
                    continue;
                }
                setItem->setText(1, Count(set.findings.size(), "finding", "findings"));
                for (const jobs::PortabilityFinding& finding : set.findings) {
                    const std::string_view code = jobs::RuleCode(finding.rule);
                    auto* item = new QTreeWidgetItem(
                        setItem,
                        {tr("keygroup %1 zone %2 (%3)")
                             .arg(finding.keygroup)
                             .arg(finding.zone)
                             .arg(QString::fromUtf8(code.data(), static_cast<int>(code.size()))),
                         JobText(finding.text)});
                    item->setToolTip(1, JobText(finding.text));
                }
            }
            m_portabilityView->expandAll();
            const jobs::PortabilityTotals& totals = run->totals;
            m_tabs->setTabText(4, tr("Por&tability (%1)").arg(totals.findings));
            m_tabs->setCurrentIndex(4);
            // Reads "3 findings in 2 zones of 120", and after a cancel "; cancelled after 4 of 10"
            // follows, the sets checked and the sets there are. The last place is filled with
            // nothing when the check ran to its end.
            statusBar()->showMessage(tr("%1 in %2 of %3%4")
                                         .arg(Count(totals.findings, "finding", "findings"))
                                         .arg(Count(totals.flaggedZones, "zone", "zones"))
                                         .arg(totals.zones)
                                         .arg(run->cancelled ? tr("; cancelled after %1 of %2")
                                                                   .arg(run->sets.size())
                                                                   .arg(totals.sets)
                                                             : QString()));
        });
    });
}

// --- The rest ------------------------------------------------------------------------------------

void DoctorWindow::Message(const QString& text, const QString& details) {
    platform::ShowMessage(this, text, details);
}

void DoctorWindow::AskOpenSets() {
    const std::optional<platform::FileSelection> chosen = platform::AskOpenFiles(
        this, {tr("sts files"), QStringLiteral("*.sts"), platform::SelectionMode::Multiple,
               platform::OpenFileRequest::Kind::Open, tr("Open Sets")});
    if (!chosen) {
        return;
    }
    QStringList paths;
    // With one file chosen the dialog may give the whole path as the folder and no names. With
    // several, the folder is common to all: /sets with a.sts and b.sts gives /sets/a.sts and
    // /sets/b.sts.
    if (chosen->names.empty()) {
        paths << Shown(chosen->folder);
    }
    for (const std::string& name : chosen->names) {
        paths << Shown(chosen->folder) + QLatin1Char('/') + Shown(name);
    }
    Open(paths);
}

void DoctorWindow::AskOpenFolder() {
    if (const std::optional<std::string> folder =
            AskPath(this, {QString(), QString(), platform::SelectionMode::Single,
                           platform::OpenFileRequest::Kind::Folder, tr("Open Folder")})) {
        OpenPaths({*folder});
    }
}

void DoctorWindow::AskSearchFolder() {
    if (const std::optional<std::string> folder = AskPath(
            this, {QString(), QString(), platform::SelectionMode::Single,
                   platform::OpenFileRequest::Kind::Folder, tr("Add a Folder to Search")})) {
        AddSearchPath(*folder);
    }
}

void DoctorWindow::ShowHelp() {
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Set Doctor Help"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setPlainText(tr(
        "Set Doctor finds the wave samples your sets name, and mends the paths that broke.\n\n"
        "1. Open a folder of sets (File > Open Folder) or some sets. Each sample is listed once, "
        "with what is the matter with it.\n"
        "2. Add the folders your samples are in now (Find > Add Search Folder). Missing samples "
        "found there by name are marked so.\n"
        "3. Select a missing sample and locate its file (Find > Locate Sample). The folder rule "
        "it gives is offered for all the other missing samples.\n"
        "4. Several files of one name: pick one (Find > Choose Candidate).\n"
        "5. Review the plan: untick what you do not want, then Apply. Each set is changed whole "
        "or not at all. Plan > Undo Last Apply puts the paths back.\n"
        "6. The report tells what was relinked, what is still missing and what failed.\n\n"
        "Tools > Collect for Sharing copies sets and their samples into one folder; Tools > "
        "Check Portability tells what would break on another computer."));
    text->setMinimumSize(520, 320);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role in a button box, so it is rejected that is signalled, not
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    platform::RunModal(dialog);
}

void DoctorWindow::ShowAbout() {
    shell::CAboutDlg about(TranslatedDoctorInfo(), this);
    platform::RunModal(about);
}

void DoctorWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // One link that is no local file refuses the whole drag, as does running work. Unless the drag
    // is accepted here, Qt sends no drop.
    if (!Busy() && !urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void DoctorWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            // The name's own bytes, from the URL's percent-encoding rather than read as text.
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                                .toStdString());
        }
    }
    event->acceptProposedAction();
    // Dropped files and folders open as from the menu, replacing the library shown. OpenPaths
    // itself turns the call away if work is running.
    OpenPaths(paths);
}

void DoctorWindow::FitColumns() {
    // Widens and never narrows, so that a column the user has drawn wider keeps its width when
    // this runs again.
    const auto widen = [](QTreeView& view, int column, int needed) {
        view.setColumnWidth(column, std::max(view.columnWidth(column), needed));
    };
    // A widget takes on its style's font only when it is polished, and measured before that the
    // widths could be those of another font.
    m_samples->ensurePolished();
    const QFontMetrics metrics = m_samples->fontMetrics();
    // Beside the text: the icon, the cell's margins and the header's sort mark.
    const int room =
        style()->pixelMetric(QStyle::PM_SmallIconSize) + 4 * metrics.averageCharWidth();
    // The column must hold its heading and the longest status text, in whatever language is
    // installed. If the heading takes 60, the longest text 190 and the room is 40, the column gets
    // 230 in place of its 200.
    int status = metrics.horizontalAdvance(
        m_samples->model()->headerData(SampleModel::kStatus, Qt::Horizontal).toString());
    for (std::size_t s = 0; s < jobs::kSampleStatuses; ++s) {
        status = std::max(
            status, metrics.horizontalAdvance(StatusWords(static_cast<jobs::SampleStatus>(s))));
    }
    widen(*m_samples, SampleModel::kStatus, status + room);
    for (const int column : {SampleModel::kZones, SampleModel::kSets}) {
        widen(*m_samples, column,
              metrics.horizontalAdvance(
                  m_samples->model()->headerData(column, Qt::Horizontal).toString()) +
                  room);
    }
    // Two digits in each place stand for the widest usual text; larger numbers may need more.
    const QString zone = tr("keygroup %1 zone %2").arg(99).arg(99);
    m_uses->ensurePolished();
    widen(*m_uses, 0,
          m_uses->fontMetrics().horizontalAdvance(zone) + 2 * m_uses->indentation() + room);
    m_planView->ensurePolished();
    widen(*m_planView, 0,
          m_planView->fontMetrics().horizontalAdvance(zone) + 2 * m_planView->indentation() +
              style()->pixelMetric(QStyle::PM_IndicatorWidth) + room);
}

void DoctorWindow::showEvent(QShowEvent* event) {
    // Fitted at each showing rather than in the constructor, when the style and font may not be
    // settled yet.
    FitColumns();
    QMainWindow::showEvent(event);
}

void DoctorWindow::changeEvent(QEvent* event) {
    // The widths were measured with the old font or style and could cut texts off in the new one.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FitColumns();
    }
    QMainWindow::changeEvent(event);
}

void DoctorWindow::closeEvent(QCloseEvent* event) {
    // Work under way is cancelled: what it committed stays, the rest is left as it was.
    m_cancel = true;
    if (m_thread != nullptr) {
        // Blocks the window until the job has returned. After an Apply or Undo that includes
        // reading the library again, which does not heed the cancel. The thread is not deleted
        // here: Finished does that if its signal still arrives, and otherwise the destructor.
        m_thread->wait();
    }
    event->accept();
}

}  // namespace setdoctor
