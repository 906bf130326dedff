#pragma once

#include <QPointer>
#include <functional>

#include "acquisition/probe_progress.h"

class ProbeProgressDialog;
class QWidget;

// A small window that names the grabber and channel being probed. It is modal while the
// probes run and cannot be dismissed: the other windows keep repainting, as every
// probe's wait serves events, but take no input, so nothing can start another scan or a
// live display meanwhile.
class ProbeProgressWindow final : public ProbeProgress {
 public:
  explicit ProbeProgressWindow(QWidget* owner) : owner_(owner) {}
  ~ProbeProgressWindow() override;

  // Shows the window, runs the probes and closes it again.
  void Run(const std::function<void()>& probes);
  void Probing(int16_t grabber, int16_t channel) override;

  // The window, while it exists.
  ProbeProgressDialog* Window() const;

  static QString Caption(int16_t grabber, int16_t channel);

 private:
  QPointer<QWidget> owner_;
  QPointer<ProbeProgressDialog> window_;
};
