#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "boards/v4l2/capture_format.h"

// Where the planes of a 4:2:0 frame lie: the luma plane of `Height` lines of `BytesPerLine`,
// then the chroma, half as many lines (rounded up for an odd height): NV12/NV21 as one plane
// of U-V (or V-U) pairs with lines as long as the luma's, YUV420/YVU420 as a U and a V plane
// (or V then U) with lines half as long. In one buffer the planes follow one another; the
// multi-planar forms (NV12M ...) bring each plane in a buffer plane of its own.
namespace yuv420_planes {

struct Layout {
  // U and V interleaved in one plane (NV12, NV21); otherwise a plane each.
  bool Pairs = false;
  // V before U: in each pair (NV21), or the V plane first (YVU420).
  bool VFirst = false;
};

// The layout of `fourcc`, or nothing when it is no 4:2:0 format.
std::optional<Layout> LayoutOf(uint32_t fourcc);

// The bytes from one chroma line to the next, and those a chroma line's samples take for
// a frame `width` pixels across.
int ChromaBytesPerLine(const CaptureFormat& format, const Layout& layout);
int ChromaLineBytes(int width, const Layout& layout);

// A frame's planes: line L of the picture is at `Luma.Data + L * BytesPerLine`, its chroma
// at `U` and `V` plus `L / 2` chroma lines, where at least `ChromaBytes` bytes of each
// chroma plane are there. U and V are null where the frame holds no chroma at all.
struct Planes {
  FramePlane Luma;
  const uint8_t* U = nullptr;
  const uint8_t* V = nullptr;
  size_t ChromaBytes = 0;
};

// Finds the planes of `frame`, one buffer plane or one per plane as `format` says, never
// reaching past the bytes the frame holds.
Planes Split(const CaptureFormat& format, const Layout& layout, std::span<const FramePlane> frame);

}  // namespace yuv420_planes
