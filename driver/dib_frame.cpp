/*
 * Turns a bottom-up bitmap of 8-bit palette indices or 24-bit colour into top-down rows of opaque
 * 32-bit 0xffRRGGBB pixels. PaintedExtent clips the requested size to the bitmap and refuses other
 * depths. ConvertDibToXrgb32 then walks the source rows upward and the destination rows downward,
 * each by its own stride.
 */
#include "driver/dib_frame.h"

#include <algorithm>
#include <array>

#include "shell/display_bitmap_info.h"

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

uint32_t Xrgb(uint8_t red, uint8_t green, uint8_t blue) {
  return kOpaque | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

void ConvertGreyRow(const uint8_t* source, uint32_t* dest, int width,
                    const std::array<uint32_t, 256>& table) {
  for (int x = 0; x < width; ++x) dest[x] = table[source[x]];
}

void ConvertColourRow(const uint8_t* source, uint32_t* dest, int width) {
  // A 24-bit DIB pixel stores blue, green, red in that order, so byte 2 is red.
  for (int x = 0; x < width; ++x, source += 3) dest[x] = Xrgb(source[2], source[1], source[0]);
}

}  // namespace

// Rows are padded to whole 32-bit words. For example, 101 pixels at 24 bits are 2424 bits, rounded
// up to 2432, which is 304 bytes. The product is taken in 64 bits so that a large width cannot
// overflow before the division.
int32_t DibRowBytes(int32_t width, int bitCount) {
  const int64_t bits = int64_t{width} * bitCount;
  return static_cast<int32_t>(((bits + 31) / 32) * 4);
}

FrameExtent PaintedExtent(const DisplayBitmapInfo& info, int width, int height) {
  const BitmapInfoHeader& header = info.bmiHeader;
  if (header.biBitCount != 8 && header.biBitCount != 24) return {};
  FrameExtent extent{std::min(width, header.biWidth), std::min(height, header.biHeight)};
  return extent.Empty() ? FrameExtent{} : extent;
}

void ConvertDibToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                        uint8_t* dest, ptrdiff_t destStrideBytes) {
  const BitmapInfoHeader& header = info.bmiHeader;
  // The source stride comes from the bitmap's full width even when the extent is narrower, so each
  // step lands on the next bitmap row.
  const ptrdiff_t sourceStride = DibRowBytes(header.biWidth, header.biBitCount);
  // Bottom-up: the source rectangle starts at the bitmap's bottom row, so the picture's
  // top row is source row extent.Height - 1.
  const uint8_t* source = bits + sourceStride * (extent.Height - 1);
  if (header.biBitCount == 8) {
    std::array<uint32_t, 256> table;
    for (size_t i = 0; i < table.size(); ++i) {
      const RgbQuad& entry = info.bmiColors[i];
      table[i] = Xrgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    for (int y = 0; y < extent.Height; ++y, source -= sourceStride, dest += destStrideBytes)
      ConvertGreyRow(source, reinterpret_cast<uint32_t*>(dest), extent.Width, table);
    return;
  }
  for (int y = 0; y < extent.Height; ++y, source -= sourceStride, dest += destStrideBytes)
    ConvertColourRow(source, reinterpret_cast<uint32_t*>(dest), extent.Width);
}
