// Corvane's view: the frame's client area, which shows nothing.
#pragma once

#include <QWidget>

class QPainter;

class CCorvaneView : public QWidget {
    Q_OBJECT

public:
    explicit CCorvaneView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the document, which holds nothing: the area stays blank.
    void OnDraw(QPainter& painter);
};
