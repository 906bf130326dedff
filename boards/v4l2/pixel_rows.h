#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Turning one line of a captured frame into one row of the picture: grey from GREY as it
// is, or from the Y of YUYV/UYVY or the luma plane of the 4:2:0 formats (NV12, NV21,
// YUV420, YVU420 and their multi-planar forms), whose studio range (16 black, 235 white) is
// stretched to 0 to 255, clamped: (Y - 16) 255 / 219 to the nearest level, so that grey
// looks alike whatever the device's format; blue-green-red from BGR24, RGB24,
// BGR32/XBGR32, YUYV/UYVY or 4:2:0.
namespace pixel_rows {

// One line of a frame: its pixels, or its luma in the 4:2:0 formats, and there the chroma
// line it shares with its neighbour: pixel x takes U from `ChromaU[x & ~1]` and V from
// `ChromaV[x & ~1]` where U and V come in pairs (NV12, NV21), from `ChromaU[x / 2]` and
// `ChromaV[x / 2]` where they lie in planes of their own (YUV420, YVU420).
struct SourceLine {
  const uint8_t* Pixels;
  const uint8_t* ChromaU;
  const uint8_t* ChromaV;
};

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
  // The 4:2:0 formats' chroma: line i's U at `ChromaU + ChromaOffsets[i]` and its V at
  // `ChromaV + ChromaOffsets[i]`; null for the other formats and for grey.
  const uint8_t* ChromaU;
  const uint8_t* ChromaV;
  const int64_t* ChromaOffsets;
};

// Converts the pixels of a run of lines: a whole picture in one call where every row
// takes the same columns, so the fetching of the frame runs on from line to line.
using ContiguousConversion = void (*)(const LineRun& run);
// Converts the pixels of `line` at `columns[0..count)` into `out`.
using GatheredConversion = void (*)(const SourceLine& line, const int32_t* columns, int count,
                                    uint8_t* out);

struct Converter {
  ContiguousConversion Contiguous;
  GatheredConversion Gathered;
  // Bytes of one source pixel; YUYV and UYVY count two, the 4:2:0 formats their luma's one.
  int SourceBytes;
};

// The converter from V4L2 pixel format `fourcc` into pictures of `bytesPerPixel` (1 grey,
// 3 blue-green-red), or nothing when the library does not convert that format.
std::optional<Converter> ConverterFor(uint32_t fourcc, int bytesPerPixel);

// The source formats for grey or colour pictures, the best first: those that need the
// least work.
const std::array<uint32_t, 11>& GreySources();
const std::array<uint32_t, 14>& ColourSources();

// Blue, green and red of one BT.601 YCbCr pixel of limited range (Y 16..235), in the
// fixed-point arithmetic every conversion of the library uses.
std::array<uint8_t, 3> Bt601Bgr(int y, int u, int v);

}  // namespace pixel_rows
