/*
 * Owns one ProbeProgressDialog, created on first use and reused for each scan. Run shows it with a
 * general text, Probing rewrites the text for each channel, and a scope guard hides it when the
 * probes end.
 */
#include "acquisition/probe_progress_window.h"

#include <QWidget>

#include "acquisition/probe_progress_dialog.h"

ProbeProgressWindow::~ProbeProgressWindow() {
  // If the owner has already destroyed the dialog, the QPointer is null and the delete does
  // nothing.
  delete window_;
}

ProbeProgressDialog* ProbeProgressWindow::Window() const {
  return window_;
}

QString ProbeProgressWindow::Caption(int16_t grabber, int16_t channel) {
  return QString("Looking for a video signal on grabber %1, channel %2...")
      .arg(grabber)
      .arg(channel);
}

void ProbeProgressWindow::Run(const std::function<void()>& probes) {
  struct Close {
    ~Close() {
      if (Window) Window->hide();
    }
    QPointer<ProbeProgressDialog> Window;
  };
  if (!window_) window_ = new ProbeProgressDialog(owner_);
  window_->SetText("Looking for a video signal...");
  window_->show();
  // The guard hides the window even when the probes throw, and it checks its own QPointer in case
  // the dialog was deleted meanwhile.
  const Close close{window_};
  probes();
}

void ProbeProgressWindow::Probing(int16_t grabber, int16_t channel) {
  if (window_) window_->SetText(Caption(grabber, channel));
}
