// The blank view.
#include "creator/CorvaneView.h"

#include <QPainter>

CCorvaneView::CCorvaneView(QWidget* parent) : QWidget(parent) {
    // A view's background is the colour of a document window, not of the frame around it.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CCorvaneView::OnDraw(QPainter& /*painter*/) {}

void CCorvaneView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    OnDraw(painter);
}
