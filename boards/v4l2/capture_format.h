#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Planes a buffer of the multi-planar interface comes in, at most: Y, U and V apart.
constexpr int kMaxPlanes = 3;

// The format a device captures in, as it answered when it was set: what a captured
// buffer holds.
struct CaptureFormat {
  uint32_t PixelFormat = 0;
  int Width = 0;
  int Height = 0;
  // The lines of the picture, or of its luma plane in the 4:2:0 formats.
  int BytesPerLine = 0;
  size_t SizeImage = 0;
  // The V4L2 field order: one field, both fields interleaved or one after the other, or
  // a progressive frame.
  uint32_t Field = 0;
  // Captured through the multi-planar interface: each buffer comes in `Planes` planes of
  // its own, plane i with lines `PlaneBytesPerLine[i]` apart (plane 0's are `BytesPerLine`).
  // One plane can still hold all the format's planes, one after the other.
  bool MultiPlanar = false;
  int Planes = 1;
  std::array<int, kMaxPlanes> PlaneBytesPerLine{};
  std::array<size_t, kMaxPlanes> PlaneSizeImage{};

  bool operator==(const CaptureFormat&) const = default;
};

// The bytes of one plane of a captured frame.
struct FramePlane {
  const uint8_t* Data = nullptr;
  size_t Bytes = 0;
};
