// Start-up and the application's commands.
#include "creator/CorvaneApp.h"

#include <QApplication>
#include <QFileDialog>

#include "creator/AboutDlg.h"
#include "creator/CorvaneDoc.h"
#include "creator/DocTemplate.h"
#include "creator/MainFrame.h"
#include "creator/Resources.h"
#include "creator/StartFiles.h"
#include "platform/Modal.h"

using namespace corvane;

CCorvaneApp::CCorvaneApp() {
    QCoreApplication::setApplicationName(LoadString(kIdsAppTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(STSKIT_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopId));
    QApplication::setWindowIcon(CorvaneIcon());
}

CCorvaneApp::~CCorvaneApp() = default;

bool CCorvaneApp::InitInstance(const QStringList& arguments) {
    // No control container or 3-D look to switch on: Qt's widgets draw themselves. No default
    // file mode either: every file is opened untranslated by its own mode ("rb", "wb").
    m_recentFiles = std::make_unique<RecentFiles>(QCoreApplication::applicationName());

    const DocTemplateString docTemplate(LoadString(kIdResource));
    m_document = std::make_unique<CCorvaneDoc>(docTemplate.UntitledTitle());
    m_pMainWnd =
        std::make_unique<CMainFrame>(*m_document, docTemplate.Get(DocTemplateString::WindowTitle),
                                     [this](int command) { return OnCommand(command); });

    const StartFiles files = SplitStartFiles(arguments);
    QString reason;
    if (files.documents.isEmpty()) {
        m_document->OnNewDocument();
    } else if (!OpenDocumentFile(files.documents.front(), &reason)) {
        platform::ShowMessage(
            nullptr,
            QCoreApplication::translate("CCorvaneApp", "Could not open the document %1")
                .arg(files.documents.front()),
            reason);
        m_pMainWnd.reset();
        return false;
    }
    m_pMainWnd->show();
    if (!files.waves.isEmpty()) {
        m_pMainWnd->OpenWavesOnceShown(files.waves);
    }
    return true;
}

int CCorvaneApp::Run(const QStringList& arguments) {
    if (!InitInstance(arguments)) {
        return 1;
    }
    return QApplication::exec();
}

bool CCorvaneApp::OnCommand(int command) {
    switch (command) {
        case kIdAppAbout:
            OnAppAbout();
            return true;
        case kIdFileNew:
            OnFileNew();
            return true;
        // The document's own command in the framework's routing; the document has no other.
        case kIdFileSave:
            OnFileSave();
            return true;
        default:
            return false;
    }
}

void CCorvaneApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd.get());
    platform::RunModal(about);
}

void CCorvaneApp::OnFileNew() {
    m_document->OnNewDocument();
}

void CCorvaneApp::OnFileSave() {
    // The template names no filter and no extension: every file is offered and none is added.
    // The dialog asks even when the document has a file, so that a file named on the command
    // line is never emptied without a question.
    QFileDialog dialog(m_pMainWnd.get(), QCoreApplication::translate("CCorvaneApp", "Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(m_document->PathName().isEmpty() ? m_document->Title()
                                                       : m_document->PathName());
    if (platform::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().front();
    QString reason;
    if (!m_document->OnSaveDocument(path, &reason)) {
        platform::ShowMessage(
            m_pMainWnd.get(),
            QCoreApplication::translate("CCorvaneApp", "Could not save the document %1").arg(path),
            reason);
        return;
    }
    m_recentFiles->Add(m_document->PathName());
}

bool CCorvaneApp::OpenDocumentFile(const QString& path, QString* reason) {
    if (!m_document->OnOpenDocument(path, reason)) {
        return false;
    }
    m_recentFiles->Add(m_document->PathName());
    return true;
}
