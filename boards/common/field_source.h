#pragma once

#include <cstdint>

#include "boards/common/video_palette.h"

// A full video frame as the decoder sees it before scaling: kSourceWidth pixels per line,
// Lines() lines, even lines making field 1 and odd lines field 2.
class FieldSource {
 public:
  static constexpr int kSourceWidth = 720;

  // Columns [begin, end) of a line.
  struct Span {
    int Begin = 0;
    int End = 0;
    bool Empty() const { return End <= Begin; }
  };

  virtual ~FieldSource() = default;
  virtual int Lines() const = 0;
  // Line `y`, 0 <= y < Lines(): kSourceWidth indices.
  virtual const PixelIndex* Line(int y) const = 0;
  // Counts the frames the source has produced.
  virtual uint64_t Serial() const = 0;
  // The columns of line `y` that differ from the frame before the current one.
  virtual Span Changed(int) const { return {0, kSourceWidth}; }
};
