#pragma once

#include <cstddef>
#include <cstdint>

// The format a device captures in, as it answered when it was set: what a captured
// buffer holds.
struct CaptureFormat {
  uint32_t pixelFormat = 0;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
  size_t sizeImage = 0;
  // The V4L2 field order: one field, both fields interleaved or one after the other, or
  // a progressive frame.
  uint32_t field = 0;

  bool operator==(const CaptureFormat&) const = default;
};
