#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "recording/recorded_picture.h"

namespace stamp_test {

// A frame in the picture buffer's layout whose bytes, padding too, look like noise.
std::vector<uint8_t> PatternFrame(const RecordedPicture& picture, uint32_t seed = 1);
// The picture's row `y` counted from the top, in a frame in the buffer's layout.
const uint8_t* TopRow(const std::vector<uint8_t>& frame, const RecordedPicture& picture, int y);
// A moment in local time.
std::chrono::system_clock::time_point Grabbed(int year, int month, int day, int hour, int minute,
                                              int second);

}  // namespace stamp_test
