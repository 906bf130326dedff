#pragma once

#include <cstdint>

struct DisplayBitmapInfo;

// Where a frame is painted: a window's device context, either straight onto the screen
// or into the picture the window keeps.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;
  // Draws the bottom-up bitmap `bits`, laid out as `info` says, 1:1 at the top left:
  // `width` x `height` pixels. Returns the number of lines copied; 0 means nothing was
  // drawn (no bits, an empty size, a window that is gone).
  virtual int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                         int height) = 0;
};
