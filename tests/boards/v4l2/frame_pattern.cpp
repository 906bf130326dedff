/*
 * Each value is a weighted sum of the input, field, line and column. The luma and chroma sums are
 * reduced modulo a range and raised by 16, which keeps them in video's limited range; the BGR
 * bytes just wrap at 256. Chroma weighs column / 2, so both pixels of a pair get the same U and V.
 */
#include "tests/boards/v4l2/frame_pattern.h"

#include <cstddef>

namespace frame_pattern {

// For example, Luma(1, 0, 2, 3) = 16 + (61 + 22 + 9) % 220 = 108; the modulo keeps every result in
// 16..235.
uint8_t Luma(int input, int field, int line, int column) {
  return static_cast<uint8_t>(16 + (input * 61 + field * 37 + line * 11 + column * 3) % 220);
}

uint8_t ChromaU(int input, int field, int line, int column) {
  return static_cast<uint8_t>(16 + (input * 29 + field * 13 + line * 5 + column / 2 * 7) % 225);
}

uint8_t ChromaV(int input, int field, int line, int column) {
  return static_cast<uint8_t>(16 + (input * 19 + field * 23 + line * 3 + column / 2 * 11) % 225);
}

std::array<uint8_t, 3> Bgr(int input, int field, int line, int column) {
  return {static_cast<uint8_t>(input * 50 + field * 25 + line * 7 + column * 5),
          static_cast<uint8_t>(input * 70 + field * 3 + line * 13 + column * 2),
          static_cast<uint8_t>(input * 90 + field * 41 + line + column * 9)};
}

std::array<uint8_t, 3> BarYuv(int column, int width) {
  // White, yellow, cyan, green, magenta, red, blue, black at 75 % (ITU-R BT.601).
  static constexpr std::array<std::array<uint8_t, 3>, 8> kBars{{{180, 128, 128},
                                                                {162, 44, 142},
                                                                {131, 156, 44},
                                                                {112, 72, 58},
                                                                {84, 184, 198},
                                                                {65, 100, 212},
                                                                {35, 212, 114},
                                                                {16, 128, 128}}};
  // For columns 0 to width - 1 the index runs 0..7: at width 720, column 90 gives 720 / 720 = 1,
  // the yellow bar.
  return kBars[static_cast<size_t>(column * 8 / width)];
}

}  // namespace frame_pattern
