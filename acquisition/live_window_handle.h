#pragma once

#include <QPointer>

#include "acquisition/frm_live.h"
#include "acquisition/live_window_port.h"

// The live loop's hold on a live window. The window may close, and be deleted, whenever
// events are handled; from its close on the handle reads as closed and paints nothing.
class LiveWindowHandle final : public LiveWindowPort {
 public:
  explicit LiveWindowHandle(frmLive* window) : window_(window) {}

  bool IsOpen() const override { return window_ && !window_->Closed(); }
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override;
  int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) override;
  bool Recording() const override { return IsOpen() && window_->HandsFramesOver(); }
  void RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) override;
  void ServedBy(int liveDisplay) override;
  void SetFieldOrder(FieldOrder order) override;
  void NoteMotion(bool motion, std::chrono::steady_clock::time_point now) override;

  frmLive* Window() const { return IsOpen() ? window_.data() : nullptr; }

 private:
  QPointer<frmLive> window_;
};
