// The collect dialog.
#include "setdoctor/CollectDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Modal.h"
#include "setdoctor/PathText.h"

namespace setdoctor {

// Fills a tick list from the sets and, below it, the target folder and path prefix; the dialog
// only gathers these choices, and the caller reads them back through the accessors. m_paths keeps
// the original strings in row order, because a row's text may carry a note and cannot serve as the
// path.
CollectDialog::CollectDialog(const std::vector<std::string>& sets,
                             const std::vector<bool>& incomplete, QWidget* parent)
    : QDialog(parent), m_paths(sets) {
    setWindowTitle(tr("Collect for Sharing"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(tr("The ticked sets are copied into the folder and the waves they name into "
                      "its samples folder; the sets themselves are not changed. A set that names "
                      "a missing wave is not collected."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_sets = new QListWidget(this);
    m_sets->setObjectName(QStringLiteral("collectSets"));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // A flag list shorter than the sets counts the rest as complete: with three sets and flags
        // {false, true}, only the second starts unticked.
        const bool missing = i < incomplete.size() && incomplete[i];
        auto* item = new QListWidgetItem(
            Shown(sets[i]) + (missing ? tr("  (names a missing wave)") : QString()), m_sets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Unticked is only the starting state: the user can still tick such a set, and
        // ChosenSets() then returns it.
        item->setCheckState(missing ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(m_sets, 1);

    auto* form = new QFormLayout;
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("collectFolder"));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    form->addRow(tr("&Folder:"), folderRow);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("collectPrefix"));
    m_prefix->setPlaceholderText(tr("the folder itself, or where it will be (D:\\kit)"));
    form->addRow(tr("Paths &begin with:"), m_prefix);
    layout->addLayout(form);
    connect(browse, &QPushButton::clicked, this, [this] {
        platform::OpenFileRequest request;
        request.kind = platform::OpenFileRequest::Kind::Folder;
        request.title = tr("Collect into");
        // A cancelled request leaves the field as it was. Setting the text emits textChanged, so a
        // browsed folder enables the Collect button just as a typed one does.
        if (const auto chosen = platform::AskOpenFiles(this, request)) {
            m_folder->setText(Shown(chosen->folder));
        }
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Collect"));
    // The folder field starts empty and textChanged fires only on a change, so the button has to
    // be disabled here by hand.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(m_folder, &QLineEdit::textChanged, this, [buttons](const QString& text) {
        // Tests the trimmed text, as Folder() returns it, so a field of spaces alone cannot be
        // accepted.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(620, 420);
}

// Relies on row i standing for m_paths[i], so the rows must stay in the order they were added. The
// result keeps that order and is empty when nothing is ticked.
std::vector<std::string> CollectDialog::ChosenSets() const {
    std::vector<std::string> chosen;
    for (int row = 0; row < m_sets->count() && static_cast<std::size_t>(row) < m_paths.size();
         ++row) {
        if (m_sets->item(row)->checkState() == Qt::Checked) {
            chosen.push_back(m_paths[static_cast<std::size_t>(row)]);
        }
    }
    return chosen;
}

QString CollectDialog::Folder() const {
    return m_folder->text().trimmed();
}

// Returned as typed, without the trimming Folder() does; it is empty when the field is left blank,
// as the placeholder is not part of the text.
QString CollectDialog::Prefix() const {
    return m_prefix->text();
}

}  // namespace setdoctor
