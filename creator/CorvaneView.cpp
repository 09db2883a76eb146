// The view's list of conversions.
#include "creator/CorvaneView.h"

CCorvaneView::CCorvaneView(QWidget* parent) : QListWidget(parent) {
    // Lines can be selected and copied, never edited or dragged.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setWordWrap(true);
    setTextElideMode(Qt::ElideMiddle);
}

void CCorvaneView::AddLine(const QString& line) {
    auto* item = new QListWidgetItem(line, this);
    item->setToolTip(line);
    scrollToItem(item);
}

QStringList CCorvaneView::Lines() const {
    QStringList lines;
    for (int row = 0; row < count(); ++row) {
        lines.push_back(item(row)->text());
    }
    return lines;
}
