#pragma once

#include <cstddef>
#include <cstdint>

// The format a device captures in, as it answered when it was set: what a captured
// buffer holds.
struct CaptureFormat {
  uint32_t PixelFormat = 0;
  int Width = 0;
  int Height = 0;
  int BytesPerLine = 0;
  size_t SizeImage = 0;
  // The V4L2 field order: one field, both fields interleaved or one after the other, or
  // a progressive frame.
  uint32_t Field = 0;

  bool operator==(const CaptureFormat&) const = default;
};
