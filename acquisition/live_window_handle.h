#pragma once

#include <QPointer>

#include "acquisition/frm_live.h"
#include "acquisition/live_window_port.h"

// The live loop's hold on a live window. The window may close, and be deleted, whenever
// events are handled; from its close on the handle gives no device context.
class LiveWindowHandle final : public LiveWindowPort {
 public:
  explicit LiveWindowHandle(frmLive* window) : window_(window) {}

  void SetPersistentDrawing(bool on) override;
  DrawingSurface* DeviceContext() override;

  frmLive* Window() const { return Open() ? window_.data() : nullptr; }

 private:
  bool Open() const { return window_ && !window_->Closed(); }

  QPointer<frmLive> window_;
};
