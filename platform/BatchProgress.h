// The progress of a long batch, with Cancel: a dialog that shows only when the batch runs long.
#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>

class QProgressDialog;
class QWidget;

namespace platform {

// The progress dialog of one batch, for as long as this object lives: window-modal over
// `parent`, titled with the application's name, showing `label` and "done of total". It shows
// itself only once the batch has run, or looks like running, longer than MinimumDurationMs(), so
// a short batch shows nothing. Its Cancel button (or Escape, or its close box) sets the flag
// that the job looks at between two sets; the dialog goes when this object does.
//
//     platform::BatchProgress progress(this, QStringLiteral("Changing the files..."));
//     options.progress = [&progress](const jobs::Progress& p) { progress.Step(p.done, p.total); };
//     options.cancel = progress.CancelFlag();
class BatchProgress {
public:
    BatchProgress(QWidget* parent, const QString& label);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    // `done` of `total` sets are taken. Shows the dialog once the batch runs long; while it
    // shows, lets it paint and take the click on Cancel.
    void Step(std::size_t done, std::size_t total);

    // The flag Cancel sets, for the job to look at; it stays set once set.
    const std::atomic<bool>* CancelFlag() const { return &m_cancel; }
    bool Cancelled() const { return m_cancel.load(); }

    // How long a batch runs before its dialog shows, in milliseconds: 1000 unless a test sets
    // another. SetMinimumDurationMs answers the one it replaces.
    static int MinimumDurationMs();
    static int SetMinimumDurationMs(int milliseconds);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    std::atomic<bool> m_cancel{false};
};

}  // namespace platform
