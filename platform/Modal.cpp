// The real modal windows, and the switch to a stand-in.
#include "platform/Modal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

namespace platform {

namespace {

std::string EncodePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// OpenFiles and Message build their window on the stack and block in exec() until the user closes
// it. No state is kept between calls, so one object, g_realModals, is enough.
class RealModals : public ModalHost {
public:
    std::optional<FileSelection> OpenFiles(QWidget* parent,
                                           const OpenFileRequest& request) override {
        QFileDialog dialog(parent, request.title);
        if (request.kind == OpenFileRequest::Kind::Folder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            // An accepted dialog with nothing selected counts as cancelled too, which keeps
            // front() below valid.
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
                return std::nullopt;
            }
            return SelectionFromPaths({dialog.selectedFiles().front()});
        }
        if (request.kind == OpenFileRequest::Kind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // Qt reads the patterns from the parentheses: "sts files" and "*.sts" become "sts
            // files (*.sts)".
            dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern +
                                 QStringLiteral(")"));
            dialog.selectFile(request.suggested);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
                return std::nullopt;
            }
            return SelectionFromPaths({dialog.selectedFiles().front()});
        }
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // A single choice may name a file that does not exist yet; its opening tells. Qt's
        // multiple selection takes only files that exist.
        dialog.setFileMode(request.mode == SelectionMode::Multiple ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::AnyFile);
        dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern +
                             QStringLiteral(")"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return SelectionFromPaths(dialog.selectedFiles());
    }

    bool Message(QWidget* parent, const QString& title, const MessageRequest& request) override {
        QMessageBox box(QMessageBox::Warning, title, request.text, QMessageBox::Ok, parent);
        // A path in a message must not be read as markup.
        box.setTextFormat(Qt::PlainText);
        // The details show at once, under the text, so that reading them costs no click.
        if (!request.details.isEmpty()) {
            // setTextFormat on the box covers the main text alone. The label for the details
            // exists once setInformativeText has run, so it is looked up after that, by the name
            // Qt gives it.
            box.setInformativeText(request.details);
            if (auto* details =
                    box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                details->setTextFormat(Qt::PlainText);
            }
        }
        QCheckBox* quiet = nullptr;
        if (request.offerQuiet) {
            quiet = new QCheckBox(QuietChoiceText(), &box);
            box.setCheckBox(quiet);
        }
        box.exec();
        // The tick counts however the box was closed, since the result of exec() is not looked at.
        // The check box belongs to the box and is read while that is still alive.
        return quiet != nullptr && quiet->isChecked();
    }

    int Modal(QDialog& dialog) override { return dialog.exec(); }
};

RealModals g_realModals;
// Never null, so the functions below call through it unchecked. A host put here is not owned and
// must stay alive while it is in place.
ModalHost* g_host = &g_realModals;

}  // namespace

// Answers nullptr when the real windows were in place, so the result can be handed straight back
// to restore what was there: setting a, then b, answers nullptr, then a.
ModalHost* SetModalHost(ModalHost* host) {
    ModalHost* previous = g_host == &g_realModals ? nullptr : g_host;
    g_host = host != nullptr ? host : &g_realModals;
    return previous;
}

std::optional<FileSelection> AskOpenFiles(QWidget* parent, const OpenFileRequest& request) {
    return g_host->OpenFiles(parent, request);
}

QString QuietChoiceText() {
    return QCoreApplication::translate("Modal", "Do not show further messages for this run");
}

void ShowMessage(QWidget* parent, const QString& text, const QString& details) {
    ShowMessage(parent, MessageRequest{text, details, false});
}

bool ShowMessage(QWidget* parent, const MessageRequest& request) {
    return g_host->Message(parent, QCoreApplication::applicationName(), request);
}

int RunModal(QDialog& dialog) {
    return g_host->Modal(dialog);
}

// Needs at least one path, as the first is read without a check. An empty list of names marks the
// single choice.
FileSelection SelectionFromPaths(const QStringList& paths) {
    FileSelection selection;
    if (paths.size() == 1) {
        selection.folder = EncodePath(paths.front());
        return selection;
    }
    // A dialog answers names in one folder; the common folder is found all the same, so that
    // no path is ever lost.
    QString folder = QFileInfo(paths.front()).absolutePath();
    // The slash keeps "/a/b" from matching "/a/bc/x". The root already ends in one, and a second
    // would match no path.
    auto inFolder = [&folder](const QString& path) {
        return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/'));
    };
    for (const QString& path : paths) {
        // Climbs one folder at a time until the path lies below it: with "/a/b/x" and "/a/c/y" the
        // folder goes from "/a/b" to "/a", and the names become "b/x" and "c/y". The loop ends at
        // the root at the latest, and paths already checked stay below the wider folder.
        while (!inFolder(QFileInfo(path).absoluteFilePath())) {
            folder = QFileInfo(folder).absolutePath();
        }
    }
    const QDir dir(folder);
    selection.folder = EncodePath(folder);
    for (const QString& path : paths) {
        selection.names.push_back(
            EncodePath(dir.relativeFilePath(QFileInfo(path).absoluteFilePath())));
    }
    return selection;
}

}  // namespace platform
