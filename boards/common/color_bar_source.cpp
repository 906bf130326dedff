/*
 * Fills a single line with the eight bars at construction; the source returns that same line for
 * every line, so the picture never changes.
 */
#include "boards/common/color_bar_source.h"

#include <algorithm>

ColorBarSource::ColorBarSource(int lines) : lines_(lines) {
  // Luma of each 75 % bar with its chroma class (ITU-R BT.601 weights).
  constexpr std::array<PixelIndex, 8> kBars{
      IndexOf(Chroma::Neutral, 191), IndexOf(Chroma::Yellow, 169), IndexOf(Chroma::Cyan, 134),
      IndexOf(Chroma::Green, 112),   IndexOf(Chroma::Magenta, 79), IndexOf(Chroma::Red, 57),
      IndexOf(Chroma::Blue, 22),     IndexOf(Chroma::Neutral, 0),
  };
  constexpr int kBarWidth = kSourceWidth / 8;
  // Bar n fills the kBarWidth pixels from n * kBarWidth, so cyan, bar 2, starts at 2 * kBarWidth.
  for (size_t bar = 0; bar < kBars.size(); ++bar)
    std::fill_n(line_.begin() + static_cast<std::ptrdiff_t>(bar * kBarWidth), kBarWidth,
                kBars[bar]);
}
