/*
 * Keep copies a frame's header and painted rows, and marks the 32-bit picture out of date. View
 * exposes the copy for painting. Picture converts the copy through DrawFrame the first time it is
 * asked for after each Keep.
 */
#include "display/kept_dib.h"

#include <cstring>

#include "display/kept_picture_frame.h"

int KeptDib::Keep(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
  const FrameExtent extent = PaintedExtent(info, width, height);
  if (bits == nullptr || extent.Empty()) return 0;
  const BitmapInfoHeader& header = info.bmiHeader;
  // The painted rows are the bitmap's bottom ones, each read whole with its padding.
  const size_t bytes =
      static_cast<size_t>(DibRowBytes(header.biWidth, header.biBitCount)) * extent.Height;
  // resize reallocates only when the byte count grows past the capacity, so same-sized frames
  // reuse the memory.
  bits_.resize(bytes);
  std::memcpy(bits_.data(), bits, bytes);
  info_ = info;
  extent_ = extent;
  // Conversion is deferred until Picture is called.
  pictureCurrent_ = false;
  return extent.Height;
}

DibView KeptDib::View() const {
  if (extent_.Empty()) return {};
  return {&info_, bits_.data(), extent_};
}

const KeptPicture& KeptDib::Picture() const {
  if (!pictureCurrent_) {
    // This reads the copy, not the board's buffer, so the result matches the frame that was kept.
    DrawFrame(picture_, info_, bits_.data(), extent_.Width, extent_.Height);
    pictureCurrent_ = true;
  }
  return picture_;
}
