// The sample table and its filter.
#include "setdoctor/SampleModel.h"

#include <QStyle>

#include "setdoctor/PathText.h"

namespace setdoctor {
// The icons are fetched once here, and Icon later picks one by the status's numeric value, so a
// new status needs its icon at the matching place in this list.
SampleModel::SampleModel(const QStyle* style, QObject* parent) : QAbstractTableModel(parent) {
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxCritical, QStyle::SP_DriveNetIcon, QStyle::SP_MessageBoxQuestion,
          QStyle::SP_FileDialogContentsView, QStyle::SP_MessageBoxInformation,
          QStyle::SP_MessageBoxWarning, QStyle::SP_DialogApplyButton}) {
        m_icons.push_back(style->standardIcon(icon));  // in the order of jobs::SampleStatus
    }
}

// Rebuilds what is derived from the library, inside a model reset so that views drop their old
// indexes. It must run again whenever the samples change, because m_sets and m_haystacks run
// parallel to them by row. Null leaves an empty table.
void SampleModel::Show(const jobs::Library* library) {
    beginResetModel();
    m_library = library;
    m_sets.clear();
    m_haystacks.clear();
    if (m_library != nullptr) {
        m_sets.reserve(m_library->samples.size());
        for (const jobs::LibrarySample& sample : m_library->samples) {
            // The uses come in set order: each new set begins a run.
            int sets = 0;
            for (std::size_t u = 0; u < sample.uses.size(); ++u) {
                // Uses in sets 0, 0, 2 add 1, 0 and 1, giving 2. Were they out of order, as 0, 2,
                // 0, set 0 would count twice.
                sets += (u == 0 || sample.uses[u].set != sample.uses[u - 1].set) ? 1 : 0;
            }
            m_sets.push_back(sets);
        }
        // Only empty strings for now: Haystack fills each one when the filter first asks for it.
        m_haystacks.resize(m_library->samples.size());
    }
    endResetModel();
}

QIcon SampleModel::Icon(jobs::SampleStatus status) const {
    return m_icons[static_cast<std::size_t>(status)];
}

// An empty string means not built yet, which is why the cache is mutable and this method can stay
// const. The reference holds until the next Show.
const QString& SampleModel::Haystack(int row) const {
    QString& haystack = m_haystacks[static_cast<std::size_t>(row)];
    if (haystack.isEmpty()) {
        const jobs::LibrarySample& sample = m_library->samples[static_cast<std::size_t>(row)];
        haystack = Shown(sample.file);
        // One past the last set's index, so the first use always differs from it and its set's
        // path is added.
        std::size_t last = m_library->sets.size();
        for (const jobs::SampleUse& use : sample.uses) {
            if (use.set != last) {
                // The line break keeps a typed text from matching across the end of one path and
                // the start of the next.
                haystack += QLatin1Char('\n') + Shown(m_library->sets[use.set].path);
                last = use.set;
            }
        }
    }
    return haystack;
}

int SampleModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no rows, as Qt expects of a flat table.
    return parent.isValid() || m_library == nullptr ? 0
                                                    : static_cast<int>(m_library->samples.size());
}

int SampleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SampleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || m_library == nullptr) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const jobs::LibrarySample& sample = m_library->samples[row];
    const std::size_t slash = sample.file.rfind('/');
    // A lambda, so that the folder's text is built only for the column that needs it. For
    // "a/b/kick.wav" the last slash is at 3 and the folder is "a/b"; without a slash it is empty.
    const auto folder = [&] {
        return Shown(slash == std::string::npos ? std::string() : sample.file.substr(0, slash));
    };
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case kStatus:
                return StatusWords(sample.status);
            case kSample:
                return Shown(sample.name);
            case kZones:
                // The cast names a type QVariant takes; std::size_t can be an unsigned long, for
                // which the conversion may be ambiguous.
                return static_cast<qulonglong>(sample.uses.size());
            case kSets:
                return m_sets[row];
            case kFolder:
                return folder();
            default:
                return {};
        }
    }
    if (role == kSortRole) {
        switch (index.column()) {
            case kStatus:
                // The number, not the translated words, so the order is the same in every
                // language. SampleFilter reads the status through this role too.
                return static_cast<int>(sample.status);
            case kZones:
                return static_cast<qulonglong>(sample.uses.size());
            case kSets:
                return m_sets[row];
            case kSample:
                return Shown(sample.name);
            case kFolder:
                return folder();
            default:
                return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == kStatus) {
        return Icon(sample.status);
    }
    if (role == Qt::ToolTipRole) {
        // A foreign sample can have another status, and then the tooltip is where that shows. The
        // other cases fall through to the full path.
        if (index.column() == kStatus && sample.foreign &&
            sample.status != jobs::SampleStatus::ForeignPath) {
            return StatusWords(sample.status) + tr(", named by a Windows or Mac path");
        }
        return Shown(sample.file);
    }
    return {};
}

QVariant SampleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case kStatus:
            return tr("Status");
        case kSample:
            return tr("Sample");
        case kZones:
            return tr("Zones");
        case kSets:
            return tr("Sets");
        case kFolder:
            return tr("Folder");
        default:
            return {};
    }
}

// The model is kept under its own type as well, because the filter calls Haystack, which the
// general source model lacks. The sort role makes counts compare as numbers, 9 before 10.
SampleFilter::SampleFilter(SampleModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
    setSortRole(SampleModel::kSortRole);
}

void SampleFilter::SetStatus(int status) {
    m_status = status;
    invalidateRowsFilter();
}

void SampleFilter::SetText(const QString& text) {
    m_text = text;
    invalidateRowsFilter();
}

// The row is the source model's, so it can go straight to m_model. A row must pass both tests, and
// the status comes first, so that no search text is built for rows it already rules out.
bool SampleFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    const QModelIndex status = m_model->index(row, SampleModel::kStatus);
    const int value = m_model->data(status, SampleModel::kSortRole).toInt();
    // The two special choices are negative and the statuses index m_icons from 0, so they cannot
    // collide. With m_status 3, only rows whose status is 3 stay.
    if (m_status == kNeedsFixing) {
        if (!jobs::NeedsFixing(static_cast<jobs::SampleStatus>(value))) {
            return false;
        }
    } else if (m_status != kEveryStatus && m_status != value) {
        return false;
    }
    return m_text.isEmpty() || m_model->Haystack(row).contains(m_text, Qt::CaseInsensitive);
}

}  // namespace setdoctor
