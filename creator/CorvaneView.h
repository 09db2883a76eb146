// Corvane's view: the frame's client area, a list of what each conversion did, newest last.
#pragma once

#include <QListWidget>
#include <QStringList>

class CCorvaneView : public QListWidget {
    Q_OBJECT

public:
    explicit CCorvaneView(QWidget* parent = nullptr);

    // Adds a line at the end and scrolls to it.
    void AddLine(const QString& line);
    // Every line, oldest first.
    QStringList Lines() const;
};
