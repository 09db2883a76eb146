// A batch's progress dialog and its cancel flag.
#include "platform/BatchProgress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <utility>

namespace platform {

namespace {

int g_minimumDurationMs = 1000;

int AsValue(std::size_t count) {
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

}  // namespace

int BatchProgress::MinimumDurationMs() {
    return g_minimumDurationMs;
}

int BatchProgress::SetMinimumDurationMs(int milliseconds) {
    return std::exchange(g_minimumDurationMs, milliseconds);
}

BatchProgress::BatchProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(parent)) {
    m_dialog->setWindowTitle(QCoreApplication::applicationName());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setLabelText(label);
    auto* bar = new QProgressBar(m_dialog.get());
    // "3 of 10": the value and the maximum.
    bar->setFormat(QCoreApplication::translate("BatchProgress", "%v of %m"));
    m_dialog->setBar(bar);
    // It stays until its owner takes it away when the batch is over, whatever the steps said.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(g_minimumDurationMs);
    // Value 0 starts the clock by which the dialog decides whether the batch runs long.
    m_dialog->setRange(0, 1);
    m_dialog->setValue(0);
    // The Cancel button, Escape and the close box all end in canceled().
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, [this] { m_cancel = true; });
}

BatchProgress::~BatchProgress() = default;

void BatchProgress::Step(std::size_t done, std::size_t total) {
    // A cancelled dialog has hidden itself; a step reported after that must not show it again.
    if (Cancelled()) {
        return;
    }
    if (m_dialog->maximum() != AsValue(total)) {
        m_dialog->setMaximum(AsValue(total));
    }
    // A shown window-modal dialog handles the events that are waiting (its paint, a click on
    // Cancel) in setValue; before it shows, nothing runs but the batch.
    m_dialog->setValue(AsValue(done));
}

}  // namespace platform
