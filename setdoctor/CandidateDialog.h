// The files that may be a missing wave, best first, each with its folder, size and format, for
// the user to pick one (and, where Qt Multimedia is there, to listen to it).
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Candidates.h"

class QTreeWidget;

namespace setdoctor {

class CandidateDialog : public QDialog {
    Q_OBJECT

public:
    CandidateDialog(const std::string& stored, const std::vector<std::string>& candidates,
                    QWidget* parent = nullptr);
    ~CandidateDialog() override;

    // The candidate picked, once the dialog is accepted.
    std::optional<std::string> Chosen() const;
    QTreeWidget* List() const { return m_list; }

private:
    void Listen();

    std::vector<jobs::RankedCandidate> m_ranked;
    QTreeWidget* m_list = nullptr;
    QObject* m_player = nullptr;
};

}  // namespace setdoctor
