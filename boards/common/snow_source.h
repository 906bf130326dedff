#pragma once

#include <cstdint>
#include <vector>

#include "boards/common/field_source.h"

// The noise of an input without signal: every line of every frame starts at another
// place in a pool of random grey levels, so the snow moves without costing a random
// number per pixel.
class SnowSource final : public FieldSource {
 public:
  SnowSource();

  // Prepares the next frame of `lines` lines.
  void NextFrame(int lines);

  int Lines() const override { return lines_; }
  const PixelIndex* Line(int y) const override;
  uint64_t Serial() const override { return frame_; }

  // The whole pool, of which every line is a stretch: converted once per setting, each
  // line is then a copy (see FrameWriter::WriteSnow).
  const std::vector<PixelIndex>& Pool() const { return pool_; }

 private:
  std::vector<PixelIndex> pool_;
  int lines_ = 576;
  uint64_t frame_ = 0;
};
