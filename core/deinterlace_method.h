#pragma once

#include <cstdint>

// How a live window shows a full frame, whose two fields are a field time apart: woven
// as grabbed, or deinterlaced. In the order of Image options' list.
enum class DeinterlaceMethod : int16_t {
  Off,
  LineDoubling,
  Blend,
  MotionAdaptive,
};
