#pragma once

#include <cstddef>
#include <cstdint>

struct DisplayBitmapInfo;

// Bytes in one row of a device-independent bitmap: rows are padded to a multiple of 4.
int32_t DibRowBytes(int32_t width, int bitCount);

// The part of a width x height paint that the bitmap described by the header covers:
// never more than the header's own size, so painting reads only inside the buffer the
// header describes. Empty when nothing can be painted (an empty size, a depth other
// than 8 or 24 bits).
struct FrameExtent {
  int Width = 0;
  int Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
FrameExtent PaintedExtent(const DisplayBitmapInfo& info, int width, int height);

// A frame as painting reads it: its header, its bottom-up rows and the part painted.
struct DibView {
  const DisplayBitmapInfo* Info = nullptr;
  const uint8_t* Bits = nullptr;
  FrameExtent Extent;
  bool Empty() const { return Info == nullptr || Bits == nullptr || Extent.Empty(); }
};

// Turns the bottom-up bitmap `bits` into 32-bit 0xffRRGGBB pixels, top row first:
// 8-bit pixels through the header's colour table, 24-bit ones from blue, green, red.
// `dest` holds extent.Height rows of `destStrideBytes` bytes.
void ConvertDibToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                        uint8_t* dest, ptrdiff_t destStrideBytes);

// The conversion picks the widest vector instructions the processor has. Tests and
// benchmarks can ask for a narrower set; a set the processor lacks falls back to the
// widest one it has below it.
// Avx512 is AVX-512 with its byte permutation (VBMI), for colour rows; its grey rows are
// AVX2's.
enum class VectorSet { Portable, Ssse3, Avx2, Avx512 };
VectorSet WidestVectorSet();
void ConvertDibToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                        uint8_t* dest, ptrdiff_t destStrideBytes, VectorSet vectors);

// A rectangle of a frame's picture in pixels, the picture's top left at 0, 0.
struct PictureRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// Converts only `part` of the picture, which lies inside `extent`: `dest` is where the
// part's top-left pixel goes, its rows `destStrideBytes` apart. The rows and columns
// outside the part are neither read into nor written.
void ConvertDibPartToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                            PictureRect part, uint8_t* dest, ptrdiff_t destStrideBytes);
void ConvertDibPartToXrgb32(const DisplayBitmapInfo& info, const uint8_t* bits, FrameExtent extent,
                            PictureRect part, uint8_t* dest, ptrdiff_t destStrideBytes,
                            VectorSet vectors);
