#include "acquisition/probe_progress_window.h"

#include <QProgressDialog>
#include <QWidget>

ProbeProgressWindow::~ProbeProgressWindow() {
  delete window_;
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
    QPointer<QProgressDialog> Window;
  };
  if (!window_) {
    window_ = new QProgressDialog(owner_);
    window_->setObjectName("ProbeProgress");
    window_->setWindowTitle("Grabber-Demo");
    window_->setAccessibleName("Probing");
    // No Cancel: a scan cut short would leave panels half set up.
    window_->setCancelButton(nullptr);
    window_->setRange(0, 0);
    window_->setMinimumDuration(0);
    window_->setAutoClose(false);
    window_->setAutoReset(false);
    window_->setWindowModality(Qt::ApplicationModal);
  }
  window_->setLabelText("Looking for a video signal...");
  window_->show();
  const Close close{window_};
  probes();
}

void ProbeProgressWindow::Probing(int16_t grabber, int16_t channel) {
  if (window_) window_->setLabelText(Caption(grabber, channel));
}
