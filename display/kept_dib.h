#pragma once

#include <cstdint>
#include <vector>

#include "core/display_bitmap_info.h"
#include "display/dib_frame.h"
#include "display/picture_window.h"

// The frame a live window keeps: a copy of the frame's own bytes and header, so that the
// window repaints it after the board's buffer has moved on. Its 32-bit picture, which
// snapshots, saves and full screen read, is converted from the copy only when asked for,
// at most once per frame kept. Neither the copy nor the picture allocates while the
// frame's size stays the same.
class KeptDib {
 public:
  // Copies the rows of the frame that a paint of width x height shows. Returns the lines
  // kept; 0 keeps the previous frame (no bits, an empty size, a depth other than 8 or 24).
  int Keep(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);

  // The kept frame for painting; empty before the first frame.
  DibView View() const;
  // The kept frame as a 32-bit picture; a null image before the first frame.
  const KeptPicture& Picture() const;

 private:
  DisplayBitmapInfo info_{};
  std::vector<uint8_t> bits_;
  FrameExtent extent_;
  mutable KeptPicture picture_;
  mutable bool pictureCurrent_ = true;
};
