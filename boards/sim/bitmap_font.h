#pragma once

#include <array>
#include <cstdint>

// A 5 x 7 pixel font for the captions the simulated boards draw into their pictures:
// digits, capital letters, space and ": . / -". The driver needs no font library.
class BitmapFont {
 public:
  static constexpr int kWidth = 5;
  static constexpr int kHeight = 7;
  // One row per entry, the leftmost pixel in bit 4.
  using Glyph = std::array<uint8_t, kHeight>;

  // The glyph of `c`; a lower-case letter shows as its capital, anything unknown as blank.
  static const Glyph& Of(char c);
};
