#pragma once

#include <optional>
#include <vector>

// The frame sizes a device lists for a pixel format (VIDIOC_ENUM_FRAMESIZES): a few
// discrete sizes, or every size of a range.
struct FrameSize {
  int Width = 0;
  int Height = 0;

  bool operator==(const FrameSize&) const = default;
};

// Every width from the smallest to the largest by its step, with every height likewise;
// a continuous range has steps of 1.
struct FrameSizeRange {
  FrameSize Smallest;
  FrameSize Largest;
  int WidthStep = 1;
  int HeightStep = 1;
};

struct FrameSizes {
  std::vector<FrameSize> Discrete;
  std::optional<FrameSizeRange> Range;

  bool Empty() const { return Discrete.empty() && !Range; }
};
