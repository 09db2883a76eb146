// Corvane's application object: start-up, the document, the frame, and the commands that the
// frame passes on (About, New, Save).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "creator/RecentFiles.h"

class CCorvaneDoc;
class CMainFrame;

class CCorvaneApp {
public:
    // Gives the running QApplication the program's title (string 57344, also every message
    // box's title and the settings' name), version, desktop name and icon.
    CCorvaneApp();
    ~CCorvaneApp();
    CCorvaneApp(const CCorvaneApp&) = delete;
    CCorvaneApp& operator=(const CCorvaneApp&) = delete;

    // Start-up: the recent-file list, the document, the frame (which captures the start-up
    // directory) with its view, then the command line (corvane::SplitStartFiles): its first file
    // that is no wave is opened as the document's file, otherwise the document starts untitled.
    // Shows the frame and answers true; the waves named are then made into sets once it is on
    // the screen, as if chosen with File > Open. Answers false, after its message with the
    // system's reason, when the document cannot be opened.
    bool InitInstance(const QStringList& arguments);

    // InitInstance, then the event loop until the frame closes; the program's exit status, 1
    // when start-up failed.
    int Run(const QStringList& arguments);

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    CCorvaneDoc* Document() const { return m_document.get(); }
    const corvane::RecentFiles* RecentFileList() const { return m_recentFiles.get(); }

    // Help > About: dialog 100, modally.
    void OnAppAbout();
    // New: the empty document afresh.
    void OnFileNew();
    // Save: asks for a file name, writes the document there (an empty file) and makes it the
    // document's file. A failure is shown and changes nothing.
    void OnFileSave();

private:
    bool OnCommand(int command);
    bool OpenDocumentFile(const QString& path, QString* reason);

    std::unique_ptr<corvane::RecentFiles> m_recentFiles;
    std::unique_ptr<CCorvaneDoc> m_document;
    std::unique_ptr<CMainFrame> m_pMainWnd;  // after the document, which it refers to
};
