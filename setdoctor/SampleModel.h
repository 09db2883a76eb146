// The samples of a library as a table for a view: a row a sample, with its status in words and an
// icon, its name, how many zones and sets name it, and its folder; and the filter over it, by
// status and by a text the sample's path or one of its sets' paths holds.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

#include "jobs/Library.h"

class QStyle;

namespace setdoctor {

class SampleModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kStatus, kSample, kZones, kSets, kFolder, kColumns };
    // What the view sorts by: the status's rank, the counts as numbers, the texts as they are.
    static constexpr int kSortRole = Qt::UserRole + 1;

    SampleModel(const QStyle* style, QObject* parent = nullptr);

    // Shows the library, which must outlive the model or be shown again.
    void Show(const jobs::Library* library);

    // The icon of a status: each its own shape, so that colour is never all it says.
    QIcon Icon(jobs::SampleStatus status) const;

    // The text the filter looks in: the sample's path and those of the sets naming it.
    const QString& Haystack(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const jobs::Library* m_library = nullptr;
    std::vector<int> m_sets;  // the sets naming each sample
    mutable std::vector<QString> m_haystacks;
    std::vector<QIcon> m_icons;
};

class SampleFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    // Every status, every one that needs fixing, or one.
    static constexpr int kEveryStatus = -1;
    static constexpr int kNeedsFixing = -2;

    explicit SampleFilter(SampleModel* model, QObject* parent = nullptr);
    void SetStatus(int status);
    void SetText(const QString& text);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    SampleModel* m_model;
    int m_status = kEveryStatus;
    QString m_text;
};

}  // namespace setdoctor
