#pragma once

#include <cstdint>

#include "abi/morvane_abi.h"

// The colour systems a board takes (Set_Image, Set_Color_System), with the lines and the
// field time of each; automatic detection counts as PAL until a signal says otherwise.
namespace video_standard {

constexpr bool Known(int16_t code) {
  return code == morvane::kNTSC_M || code == morvane::kPAL_BDGHI || code == morvane::kAUTO;
}
constexpr int Lines(int16_t code) {
  return code == morvane::kNTSC_M ? 480 : 576;
}
constexpr int64_t FieldMicros(int16_t code) {
  return code == morvane::kNTSC_M ? 16'683 : 20'000;
}

}  // namespace video_standard
