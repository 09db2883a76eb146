// Set Doctor's window: the samples a library of sets names, what is wrong with each, the folders
// searched, the rules, the plan, Apply and Undo, the report, collect and the portability check.
// Every question about files is a job's; the window shows the answers and asks the user.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Library.h"
#include "jobs/PathJobs.h"
#include "jobs/PathRules.h"
#include "jobs/Portability.h"
#include "jobs/SamplePaths.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QThread;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace setdoctor {

class SampleFilter;
class SampleModel;

// The most files the folders searched may hold in all; a search stops there and says so.
inline constexpr std::size_t kSearchCap = 2'000'000;

class DoctorWindow : public QMainWindow {
    Q_OBJECT

public:
    // `settingsFile`: where the folders searched are remembered (empty: nowhere).
    explicit DoctorWindow(std::string settingsFile, QWidget* parent = nullptr);
    ~DoctorWindow() override;

    // Opens sets and folders (every set below a folder) in the background, in place of the
    // library open now; the folders searched are searched again for it.
    void Open(const QStringList& setsAndFolders);
    // The same for paths in the system's bytes, kept as they are (a name that is no text too).
    void OpenPaths(const std::vector<std::string>& setsAndFolders);
    // Adds a folder to search, remembers it and searches it in the background.
    void AddSearchFolder(const QString& folder);
    void AddSearchPath(const std::string& folder);
    // Plans every change the table's rules find, the user's picks among several and the rest.
    void PlanByRules();
    void PlanByName();
    void PlanCase();
    // Plans the sample's zones at the file the user found for it, and offers the rule it gives.
    void Locate(std::size_t sample, const QString& file);
    // Writes the ticked changes of the plan, in the background.
    void Apply();
    // Puts back what the last Apply changed, in the background.
    void Undo();
    // Collects the sets into the folder (their waves into its samples folder), the paths the
    // copies store beginning with `prefix` (empty: the folder itself).
    void Collect(const std::vector<std::string>& sets, const QString& folder,
                 const QString& prefix);
    // Checks the library's sets for what would break on another computer.
    void CheckPortability();

    // Whether work runs in the background; `Idle` is signalled when it ends.
    bool Busy() const { return m_thread != nullptr; }
    const jobs::Library& Library() const { return m_library; }
    const jobs::Plan& Plan() const { return m_plan; }
    const jobs::RuleTable& Rules() const { return m_rules; }
    void SetRules(const jobs::RuleTable& rules);
    QStringList SearchFolders() const;
    QString CountsText() const;
    QString ReportText() const;
    bool CanUndo() const { return m_lastApply.has_value(); }
    // The plan's ticked changes as CSV.
    std::string PlanCsv() const;

signals:
    void Idle();
    // From the worker's thread: how far the work has come (total 0: files met so far), and that
    // it has ended.
    void ProgressMade(qulonglong done, qulonglong total);
    void WorkDone();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What background work is given: the cancel to look at and where to tell its progress.
    struct Work {
        const std::atomic<bool>* cancel;
        std::function<void(std::size_t done, std::size_t total)> progress;
    };
    // Runs job on another thread; the closure it answers then runs on this one.
    void Start(const QString& label, std::function<std::function<void()>(const Work&)> job);
    void Finished();
    // Writes the plans through the runner in the background, then reads the library again and
    // reports; an Apply can then be undone.
    void RunPlan(const QString& label, std::vector<jobs::SetPlan> plans, bool undo);
    void ShowProgress(qulonglong done, qulonglong total);

    void BuildMenus();
    void BuildViews();
    // Widens the columns whose words are known (the statuses, "keygroup 12 zone 3") to hold them
    // at the present font and language; a column is never made narrower.
    void FitColumns();
    void UpdateActions();
    void ShowLibrary();
    void ShowSample();
    void ShowPlan();
    void ShowRules();
    void ApplyFilter();
    void SetReport(const QString& text);
    void Message(const QString& text, const QString& details = QString());
    std::optional<std::size_t> SelectedSample() const;

    // The user's side of the actions.
    void AskOpenSets();
    void AskOpenFolder();
    void AskSearchFolder();
    void RemoveSearchFolder();
    void AskLocate();
    void AskCandidate();
    void AskLoadRules();
    void AskSaveRules();
    void AskExport(bool json);
    void SaveExport(const std::string& file, const std::string& text);
    void ReportSearch(const jobs::WaveIndex& index, std::size_t problemsBefore);
    void RememberSearchFolders();
    void DropStalePlans();
    void AskSaveReport();
    void AskCollect();
    void ShowHelp();
    void ShowAbout();
    void ReadRulesTable();
    void LocatePath(std::size_t sample, const std::string& path);

    std::string m_settingsFile;
    std::vector<std::string> m_opened;  // absolute, in the system's bytes
    jobs::Library m_library;
    std::shared_ptr<jobs::WaveIndex> m_index;
    std::vector<std::string> m_searchFolders;  // absolute, in the system's bytes
    std::vector<std::string> m_unsearched;     // remembered, not yet searched this session
    jobs::RuleTable m_rules;
    jobs::Plan m_plan;
    std::optional<jobs::RelinkRun> m_lastApply;

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::function<void()> m_finish;
    QString m_label;

    QLabel* m_counts = nullptr;
    QComboBox* m_statusFilter = nullptr;
    QLineEdit* m_textFilter = nullptr;
    QTreeView* m_samples = nullptr;
    SampleModel* m_model = nullptr;
    SampleFilter* m_filter = nullptr;
    QTreeWidget* m_uses = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_planView = nullptr;
    QTableWidget* m_rulesView = nullptr;
    QListWidget* m_foldersView = nullptr;
    QPlainTextEdit* m_reportView = nullptr;
    QTreeWidget* m_portabilityView = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::vector<QAction*> m_quietActions;  // the ones that wait while work runs
    QAction* m_applyAction = nullptr;
    QPushButton* m_applyButton = nullptr;
    QAction* m_undoAction = nullptr;
    bool m_filling = false;  // the plan view is being filled: its ticks are not the user's
};

}  // namespace setdoctor
