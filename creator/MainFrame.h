// Corvane's main frame: menu, accelerators, toolbar, status bar, the view, File > Open and drops.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "creator/CorvaneSettings.h"
#include "platform/FileDrop.h"

class CCorvaneDoc;
class CCorvaneView;
class QAction;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // Where a command goes that the frame does not handle: the application. Answers whether it
    // was handled; a command nobody handles does nothing.
    using CommandRoute = std::function<bool(int command)>;

    // Builds the frame for the document, captioned with the document's title and windowTitle,
    // and captures the start-up directory: the current working directory, now and never again.
    CMainFrame(CCorvaneDoc& document, QString windowTitle, CommandRoute next,
               QWidget* parent = nullptr);

    // The working directory when the frame was built; empty when it could not be read.
    const std::string& StartupDir() const { return m_startupDir; }

    QToolBar* ToolBar() const { return m_wndToolBar; }
    QStatusBar* StatusBar() const { return m_wndStatusBar; }
    CCorvaneView* View() const { return m_view; }

    // Carries out a command as the menu, the accelerators and the toolbar send it: the frame's
    // own handlers first, then `next`.
    void OnCommand(int command);

    // File > Open: the wave files chosen in a multiple-selection dialog each become a set file
    // beside them, made from the template in the start-up directory, in one conversion that
    // shows its progress and Cancel when it runs long; every failure is shown once it is over.
    // The view lists what each conversion did, the status bar how many sets were made.
    // When the template is not there, the example template is offered first.
    void OnFileOpen();

    // The wave files named on the command line or dropped (full paths), made into sets as if
    // they had been chosen with File > Open.
    void OpenWaves(const QStringList& files);
    // OpenWaves, once the frame is on the screen (or after a while, when it never shows), so
    // that the boxes and the progress of the conversion stand over it.
    void OpenWavesOnceShown(const QStringList& files);

    // File > Choose Template: a file dialog for a template named as in the start-up directory.
    // The one chosen is used from then on and remembered in Corvane's settings; one that cannot
    // be opened is refused with its reason, and the template stays as it was.
    void OnFileTemplate();

    // The folder whose template the next conversion reads: the chosen template's, or the
    // start-up directory while none is chosen; empty when neither is known.
    std::string TemplateFolder() const;

    // The example template offered when no template is found; ExampleTemplatePath() unless
    // given another one. Nothing is offered while that file is not there.
    void SetExampleTemplate(const QString& path) { m_exampleTemplate = path; }

protected:
    // Dropped .wav files are converted as if chosen with File > Open; a drag of anything else is
    // refused, and why is said beside it until it leaves.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One look of OpenWavesOnceShown at whether the frame is on the screen.
    void TryOpenWaves();
    // Asks whether the sets, which new sets of waves given from outside would replace, are to be
    // replaced; false for No.
    bool ReplaceSets(const QStringList& sets);
    void Convert(const std::vector<std::string>& wavePaths, const std::string& templateFolder);
    // TemplateFolder(), after offering the example template when no template is there and the
    // example is; empty, after its message, when no template folder is known.
    std::string TemplateFolderForRun();
    bool OfferExampleTemplate(const std::string& folder);
    // Makes the template at path the chosen one and says so in the view.
    void UseTemplate(const QString& path);
    // Tells in the view and the status bar when the template cannot be found.
    void ReportTemplate();
    // The status bar's message pane.
    void SetStatusText(const QString& text);
    bool OnFrameCommand(int command);
    void OnViewBar(QWidget& bar);
    void UpdateFrameTitle();
    // Gives the View items their check marks from the bars' state.
    void UpdateBarChecks();

    void CreateMenu();
    void CreateAccelerators();
    void CreateToolBar();
    void CreateStatusBar();

    CCorvaneDoc& m_document;
    // The waves OpenWavesOnceShown waits to open, and how many more looks it takes.
    QStringList m_wavesToOpen;
    int m_looksLeft = 0;
    QTimer m_lookAgain;
    QString m_windowTitle;
    CommandRoute m_next;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CCorvaneView* m_view = nullptr;
    std::map<int, QAction*> m_menuItems;
    std::string m_startupDir;
    corvane::CorvaneSettings m_settings;
    QString m_exampleTemplate;
    platform::DragRefusal m_drag;  // the drag over the frame, when it holds anything but waves
};
