// A program's progress dialog watched from a test: whether one showed and how, and Cancel pressed
// on it once the batch has come far enough.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

#include "platform/BatchProgress.h"

namespace ststest {

class ProgressWatch : public QObject {
public:
    // How a progress dialog looked when it showed.
    struct Shown {
        QWidget* parent;
        Qt::WindowModality modality;
        QString title;
        QString label;
        int maximum;
    };

    // Watches every progress dialog that shows while it lives. With `minimumDurationMs`, the
    // programs' dialogs wait that long before they show instead of their own time.
    explicit ProgressWatch(std::optional<int> minimumDurationMs = std::nullopt) {
        if (minimumDurationMs) {
            m_previousDuration = platform::BatchProgress::SetMinimumDurationMs(*minimumDurationMs);
        }
        qApp->installEventFilter(this);
        // Each time a shown dialog lets the events through, between two sets.
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { PressCancelWhenDue(); });
    }
    ~ProgressWatch() override {
        qApp->removeEventFilter(this);
        if (m_previousDuration) {
            platform::BatchProgress::SetMinimumDurationMs(*m_previousDuration);
        }
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    // Presses Cancel with the mouse on a shown progress dialog as soon as its value reaches
    // `done`.
    void CancelAt(int done) {
        m_cancelAt = done;
        m_poll.start();
    }

    const std::vector<Shown>& ShownDialogs() const { return m_shown; }
    // The dialog's value when Cancel was pressed; nullopt when it was not.
    std::optional<int> CancelledAt() const { return m_cancelledAt; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
                m_shown.push_back({dialog->parentWidget(), dialog->windowModality(),
                                   dialog->windowTitle(), dialog->labelText(), dialog->maximum()});
            }
        }
        return false;
    }

private:
    void PressCancelWhenDue() {
        if (m_cancelledAt) {
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible() || dialog->value() < m_cancelAt) {
                continue;
            }
            if (auto* cancel = dialog->findChild<QPushButton*>()) {
                m_cancelledAt = dialog->value();
                m_poll.stop();
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
        }
    }

    std::optional<int> m_previousDuration;
    QTimer m_poll;
    int m_cancelAt = 0;
    std::optional<int> m_cancelledAt;
    std::vector<Shown> m_shown;
};

}  // namespace ststest
