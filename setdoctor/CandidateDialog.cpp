// The candidates of a missing wave, for the user to pick among.
#include "setdoctor/CandidateDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "setdoctor/PathText.h"

#ifdef STSKIT_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#endif

namespace setdoctor {
namespace {

// An empty result means there is no evidence either way, and the constructor tests for that before
// it sets a tooltip. The translation context is spelled out because a free function has no tr();
// it matches the class's own, so these texts sit with the dialog's.
QString Evidence(jobs::FactMatch match) {
    switch (match) {
        case jobs::FactMatch::Same:
            return QCoreApplication::translate("setdoctor::CandidateDialog", "same");
        case jobs::FactMatch::Differs:
            return QCoreApplication::translate("setdoctor::CandidateDialog", "differs");
        case jobs::FactMatch::Unknown:
            break;
    }
    return QString();
}

// Without a parsed format the cell gives the reason recorded for the file, or "unknown" when none
// was recorded.
QString FormatText(const jobs::RankedCandidate& candidate) {
    if (!candidate.facts.format) {
        return candidate.formatProblem.empty()
                   ? QCoreApplication::translate("setdoctor::CandidateDialog", "unknown")
                   : JobText(candidate.formatProblem);
    }
    const jobs::WaveFormat& f = *candidate.facts.format;
    QString text = QCoreApplication::translate("setdoctor::CandidateDialog", "%1 ch, %2 Hz, %3 bit")
                       .arg(f.channels)
                       .arg(f.sampleRate)
                       .arg(f.bitsPerSample);
    // The guard keeps a zero rate out of the division. The cast keeps the fraction: 66150 frames
    // at 44100 Hz read ", 1.50 s".
    if (f.sampleRate > 0) {
        text += QCoreApplication::translate("setdoctor::CandidateDialog", ", %1 s")
                    .arg(static_cast<double>(f.frames) / f.sampleRate, 0, 'f', 2);
    }
    return text;
}

}  // namespace

// The ranking is done once, before any widget exists, and each row is added in the order of
// m_ranked. Chosen() maps a row back to its candidate by index alone, so the list must not be
// sorted, filtered or added to separately.
CandidateDialog::CandidateDialog(const std::string& stored,
                                 const std::vector<std::string>& candidates, QWidget* parent)
    : QDialog(parent), m_ranked(jobs::RankCandidates(stored, candidates)) {
    setWindowTitle(tr("Choose a Candidate"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Files that may be %1, best first:").arg(Shown(stored)), this);
    // A stored path is arbitrary text; plain format keeps a label from reading something like
    // "<b>" in it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("candidates"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("File"), tr("Folder"), tr("Name"), tr("Size"), tr("Format")});
    for (const jobs::RankedCandidate& candidate : m_ranked) {
        // Splits at the last slash: "/kit/a.wav" gives folder "/kit" and name "a.wav". A path with
        // no slash is all name, with an empty folder.
        const std::size_t slash = candidate.path.rfind('/');
        const QString name =
            Shown(slash == std::string::npos ? candidate.path : candidate.path.substr(slash + 1));
        const QString folder =
            Shown(slash == std::string::npos ? std::string() : candidate.path.substr(0, slash));
        const QString size =
            candidate.facts.size ? tr("%1 bytes").arg(*candidate.facts.size) : tr("unknown");
        auto* item = new QTreeWidgetItem(
            m_list, {name, folder,
                     candidate.name == jobs::NameMatch::Exact ? tr("same case") : tr("other case"),
                     size, FormatText(candidate)});
        item->setToolTip(0, Shown(candidate.path));
        if (!Evidence(candidate.format).isEmpty()) {
            item->setToolTip(4, tr("format %1").arg(Evidence(candidate.format)));
        }
    }
    // Runs after the rows are in, since the widths come from their contents; the count must match
    // the header labels.
    for (int column = 0; column < 5; ++column) {
        m_list->resizeColumnToContents(column);
    }
    // Preselecting the best candidate lets the user accept at once. With no candidates nothing is
    // current and Chosen() returns nullopt.
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Use This File"));
#ifdef STSKIT_HAVE_MULTIMEDIA
    // The action role emits neither accepted nor rejected, so listening leaves the dialog open.
    QPushButton* listen = buttons->addButton(tr("&Listen"), QDialogButtonBox::ActionRole);
    connect(listen, &QPushButton::clicked, this, [this] { Listen(); });
#endif
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(760, 320);
}

CandidateDialog::~CandidateDialog() = default;

// With no current item the index is -1, which the range check turns into nullopt. The path
// returned is the stored string, not the text shown in the row.
std::optional<std::string> CandidateDialog::Chosen() const {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= m_ranked.size()) {
        return std::nullopt;
    }
    return m_ranked[static_cast<std::size_t>(row)].path;
}

// Plays the current row's file, and does nothing in a build without Qt Multimedia. The player is
// made on first use and then reused, so a new source replaces the one playing.
void CandidateDialog::Listen() {
#ifdef STSKIT_HAVE_MULTIMEDIA
    const std::optional<std::string> chosen = Chosen();
    if (!chosen) {
        return;
    }
    auto* player = qobject_cast<QMediaPlayer*>(m_player);
    if (player == nullptr) {
        player = new QMediaPlayer(this);
        // The player does not take ownership of its output, so the output is made its child; the
        // player in turn is the dialog's child, and both go with it.
        player->setAudioOutput(new QAudioOutput(player));
        m_player = player;
    }
    player->setSource(QUrl::fromLocalFile(Shown(*chosen)));
    player->play();
#endif
}

}  // namespace setdoctor
