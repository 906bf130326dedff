#pragma once

#include <algorithm>
#include <cstdint>

// The level a grey picture shows for luma `y` of a YUV frame: the studio range (16 black,
// 235 white) stretched to 0..255 and clamped, clamp((y - 16) 255 / 219) to the nearest
// level, worked out here in whole numbers apart from the library's fixed point. No value
// lies half way between two levels: 2 x 255 (y - 16) is even, 219 odd.
inline uint8_t FullRangeGrey(int y) {
  return static_cast<uint8_t>(std::clamp((2 * 255 * (y - 16) + 219) / (2 * 219), 0, 255));
}
