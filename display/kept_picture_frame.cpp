/*
 * Converts a bottom-up 8- or 24-bit bitmap into the picture's 32-bit QImage. It does so for the
 * extent that PaintedExtent allows, and records whether the source was grey.
 */
#include "display/kept_picture_frame.h"

#include "core/display_bitmap_info.h"
#include "display/dib_frame.h"
#include "display/picture_window.h"

int DrawFrame(KeptPicture& picture, const DisplayBitmapInfo& info, const uint8_t* bits, int width,
              int height) {
  const FrameExtent extent = PaintedExtent(info, width, height);
  if (!bits || extent.Empty()) return 0;
  // The image is replaced only when the extent's size differs, so frames of the same size reuse
  // it.
  if (picture.Image.width() != extent.Width || picture.Image.height() != extent.Height)
    picture.Image = QImage(extent.Width, extent.Height, QImage::Format_RGB32);
  // An image that could not be allocated is null, and nothing is drawn.
  if (picture.Image.isNull()) return 0;
  ConvertDibToXrgb32(info, bits, extent, picture.Image.bits(), picture.Image.bytesPerLine());
  picture.Grey = info.bmiHeader.biBitCount == 8;
  return extent.Height;
}
