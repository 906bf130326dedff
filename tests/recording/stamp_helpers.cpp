/*
 * Builds test inputs: a reproducible noise frame in the buffer's layout, a row addressed from the
 * picture's top, and a moment given in local time.
 */
#include "tests/recording/stamp_helpers.h"

#include <ctime>

namespace stamp_test {

std::vector<uint8_t> PatternFrame(const RecordedPicture& picture, uint32_t seed) {
  std::vector<uint8_t> frame(picture.FrameBytes());
  uint32_t state = seed;
  for (uint8_t& byte : frame) {
    // A linear congruential step; keeping only the top byte avoids the short cycles of its low
    // bits, and the same seed always gives the same frame.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return frame;
}

const uint8_t* TopRow(const std::vector<uint8_t>& frame, const RecordedPicture& picture, int y) {
  // Stored rows run bottom first: with Height 240, y 0 is stored row 239.
  return frame.data() + static_cast<size_t>(picture.Height - 1 - y) * picture.RowBytes();
}

std::chrono::system_clock::time_point Grabbed(int year, int month, int day, int hour, int minute,
                                              int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime decide whether summer time applies to the given local time.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace stamp_test
