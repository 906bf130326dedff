/*
 * Counts painted frames and those whose buffer holds more than one byte value, timing the second
 * frame to the last for a rate.
 */
#include "tests/vivid/counting_live_window.h"

#include <algorithm>

#include "core/display_bitmap_info.h"

int CountingLiveWindow::PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                                   int height) {
  if (!bits || width <= 0 || height <= 0) return 0;
  last_ = std::chrono::steady_clock::now();
  if (++frames_ == 2) second_ = last_;
  const int bytesPerPixel = info.bmiHeader.biBitCount / 8;
  // Rows are padded to four bytes: 10 pixels at 24 bits take 30 bytes, rounded up to 32.
  const size_t rowBytes = static_cast<size_t>((width * bytesPerPixel + 3) / 4 * 4);
  const uint8_t* end = bits + rowBytes * static_cast<size_t>(height);
  if (std::any_of(bits, end, [first = bits[0]](uint8_t byte) { return byte != first; }))
    ++pictures_;
  return height;
}

double CountingLiveWindow::FramesPerSecond() const {
  const double seconds = std::chrono::duration<double>(last_ - second_).count();
  // Frames after the second over the time since it: 27 frames in 2.5 s give 25 / 2.5 = 10 a
  // second.
  return frames_ > 2 && seconds > 0 ? (frames_ - 2) / seconds : 0.0;
}
