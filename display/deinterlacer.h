#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/deinterlace_method.h"

// Turns a woven full frame (the first field on the even lines counted from the top, the
// second one a field time later on the odd lines) into the picture a live window shows,
// without waiting for a later frame. Works on the picture buffer's layout: bottom-up rows
// padded to 4 bytes, 8-bit grey or 24-bit blue-green-red. Configured once per window and
// live display; a frame allocates nothing. The woven frame is only read: the recording
// takes it as grabbed.
//
// - Off: the woven frame itself.
// - Line doubling: each odd line repeats the even line above it; half the vertical detail.
// - Blend: each line is mixed 1-2-1 with its neighbours; no comb, but what moves shows
//   twice, faintly.
// - Motion adaptive: where the odd line's pixel or its neighbours changed since the
//   window's previous frame, the pixel is interpolated from the even lines above and below;
//   elsewhere the woven pixel is kept, so still parts keep every line.
class Deinterlacer {
 public:
  // A change of a byte above this counts as motion: above a board's noise, below what
  // moving edges change.
  static constexpr int kMotionThreshold = 12;

  Deinterlacer(DeinterlaceMethod method, int width, int height, int bitCount);

  DeinterlaceMethod Method() const { return method_; }
  // The picture to show for `woven`, laid out as it is: `woven` itself when off, else the
  // deinterlacer's own buffer, valid until the next call.
  const uint8_t* Deinterlace(const uint8_t* woven);

 private:
  const uint8_t* TopRow(const uint8_t* bits, int row) const {
    return bits + static_cast<ptrdiff_t>(height_ - 1 - row) * rowBytes_;
  }
  uint8_t* OutRow(int row) {
    return shown_.data() + static_cast<size_t>(height_ - 1 - row) * rowBytes_;
  }
  uint8_t* KeptRow(int row) {
    return previous_.data() + static_cast<size_t>(height_ - 1 - row) * rowBytes_;
  }
  void DoubleLines(const uint8_t* woven);
  void Blend(const uint8_t* woven);
  void AdaptToMotion(const uint8_t* woven);

  DeinterlaceMethod method_;
  int height_;
  size_t rowBytes_;
  // The bytes of a row that hold pixels; the padding is copied as it is.
  size_t pixelBytes_;
  std::vector<uint8_t> shown_;
  // The window's previous woven frame, for the motion adaptive method.
  std::vector<uint8_t> previous_;
  bool hasPrevious_ = false;
};
