// What a collect for sharing takes: the sets, the folder they go to and the start of the paths
// the copies store.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace setdoctor {

class CollectDialog : public QDialog {
    Q_OBJECT

public:
    // `sets` in the library's order; `incomplete[i]` when set i names a wave that is missing,
    // which is shown so and left unticked.
    CollectDialog(const std::vector<std::string>& sets, const std::vector<bool>& incomplete,
                  QWidget* parent = nullptr);

    std::vector<std::string> ChosenSets() const;
    QString Folder() const;
    QString Prefix() const;

    QListWidget* Sets() const { return m_sets; }
    QLineEdit* FolderField() const { return m_folder; }
    QLineEdit* PrefixField() const { return m_prefix; }

private:
    std::vector<std::string> m_paths;
    QListWidget* m_sets = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_prefix = nullptr;
};

}  // namespace setdoctor
