#pragma once

#include <array>

#include "boards/common/field_source.h"

// The standard eight 75 % colour bars, left to right white, yellow, cyan, green,
// magenta, red, blue, black.
class ColorBarSource final : public FieldSource {
 public:
  explicit ColorBarSource(int lines);

  int Lines() const override { return lines_; }
  const PixelIndex* Line(int) const override { return line_.data(); }
  uint64_t Serial() const override { return 0; }
  Span Changed(int) const override { return {}; }

 private:
  int lines_;
  std::array<PixelIndex, kSourceWidth> line_;
};
