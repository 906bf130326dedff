#pragma once

#include <array>
#include <cstdint>

// What the fake device captures: every pixel's value tells the input, the field, the
// field's line and the column it comes from, so that a test can say which bytes each
// picture must hold. Y, U and V stay in the limited range of video (16..235/240).
namespace frame_pattern {

// Luma of pixel `column` of line `line` of field `field` (0 top, 1 bottom) on `input`.
uint8_t Luma(int input, int field, int line, int column);
// U and V of the pair of pixels holding `column`.
uint8_t ChromaU(int input, int field, int line, int column);
uint8_t ChromaV(int input, int field, int line, int column);
// Blue, green and red of the pixel in the RGB formats.
std::array<uint8_t, 3> Bgr(int input, int field, int line, int column);

// The device's own colour bars, when its test pattern shows them: the eight 75 % bars
// across the width, as Y, U and V.
std::array<uint8_t, 3> BarYuv(int column, int width);

}  // namespace frame_pattern
