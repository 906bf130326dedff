/*
 * Holds a screen picture and a kept picture. DrawOnScreen converts a frame and remembers which
 * frame it was. A following DrawIntoKept for that same frame swaps the two pictures instead of
 * converting a second time.
 */
#include "display/live_pictures.h"

#include <utility>

#include "core/display_bitmap_info.h"
#include "display/kept_picture_frame.h"

LivePictures::Frame LivePictures::FrameOf(const DisplayBitmapInfo& info, const uint8_t* bits,
                                          int width, int height) {
  const BitmapInfoHeader& header = info.bmiHeader;
  return {bits, width, height, header.biWidth, header.biHeight, header.biBitCount};
}

int LivePictures::DrawOnScreen(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                               int height) {
  onScreenLines_ = DrawFrame(screen_, info, bits, width, height);
  // The frame is recorded only when something was drawn, so a failed paint never causes a later
  // swap.
  onScreenOnly_ = onScreenLines_ != 0 ? FrameOf(info, bits, width, height) : Frame{};
  return onScreenLines_;
}

int LivePictures::DrawIntoKept(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                               int height) {
  // A frame counts as the same when the buffer address, paint size and header width, height and
  // depth all match. Anything else is converted afresh.
  if (onScreenOnly_.Bits == nullptr || !(onScreenOnly_ == FrameOf(info, bits, width, height)))
    return DrawFrame(kept_, info, bits, width, height);
  // The screen's picture is this frame already: keep it, and let the screen's next frame
  // reuse the kept picture's memory.
  std::swap(screen_, kept_);
  // The record is cleared so a repeated call converts into kept_ and does not swap back.
  onScreenOnly_ = {};
  return onScreenLines_;
}
