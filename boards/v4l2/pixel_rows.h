#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Turning one line of a captured frame into one row of the picture: grey from GREY or
// the Y of YUYV/UYVY; blue-green-red from BGR24, RGB24, BGR32/XBGR32 or YUYV/UYVY.
namespace pixel_rows {

// Lines of a frame converted alike: line i starts at `Frame + Offsets[i]`, and its pixels
// First .. First + Count - 1 go to `Out + i * OutStride`.
struct LineRun {
  const uint8_t* Frame;
  const int64_t* Offsets;
  int Lines;
  int First;
  int Count;
  uint8_t* Out;
  ptrdiff_t OutStride;
};

// Converts the pixels of a run of lines: a whole picture in one call where every row
// takes the same columns, so the fetching of the frame runs on from line to line.
using ContiguousConversion = void (*)(const LineRun& run);
// Converts the pixels of `line` at `columns[0..count)` into `out`.
using GatheredConversion = void (*)(const uint8_t* line, const int32_t* columns, int count,
                                    uint8_t* out);

struct Converter {
  ContiguousConversion Contiguous;
  GatheredConversion Gathered;
  // Bytes of one source pixel; YUYV and UYVY count two.
  int SourceBytes;
};

// The converter from V4L2 pixel format `fourcc` into pictures of `bytesPerPixel` (1 grey,
// 3 blue-green-red), or nothing when the library does not convert that format.
std::optional<Converter> ConverterFor(uint32_t fourcc, int bytesPerPixel);

// The source formats for grey or colour pictures, the best first: those that need the
// least work.
const std::array<uint32_t, 3>& GreySources();
const std::array<uint32_t, 6>& ColourSources();

// Blue, green and red of one BT.601 YCbCr pixel of limited range (Y 16..235), in the
// fixed-point arithmetic every conversion of the library uses.
std::array<uint8_t, 3> Bt601Bgr(int y, int u, int v);

}  // namespace pixel_rows
