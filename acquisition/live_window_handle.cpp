/*
 * Forwards each live-loop call to the frmLive window it holds, but only while IsOpen finds the
 * window still alive and not closed. Otherwise the paint calls answer 0 lines drawn and the others
 * do nothing, so a window that was closed or deleted while events were handled between passes is
 * simply skipped.
 */
#include "acquisition/live_window_handle.h"

int LiveWindowHandle::PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                                 int height) {
  return IsOpen() ? window_->PaintFrame(info, bits, width, height) : 0;
}

int LiveWindowHandle::KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                                int height) {
  return IsOpen() ? window_->KeepFrame(info, bits, width, height) : 0;
}

void LiveWindowHandle::ServedBy(int liveDisplay) {
  if (IsOpen()) window_->SetLiveDisplay(liveDisplay);
}

void LiveWindowHandle::SetFieldOrder(FieldOrder order) {
  if (IsOpen()) window_->SetFieldOrder(order);
}

void LiveWindowHandle::NoteMotion(bool motion, std::chrono::steady_clock::time_point now) {
  if (IsOpen()) window_->NoteMotion(motion, now);
}

void LiveWindowHandle::RecordFrame(const uint8_t* bits,
                                   std::chrono::steady_clock::time_point grabbed) {
  if (IsOpen()) window_->RecordFrame(bits, grabbed);
}
