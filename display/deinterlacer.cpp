#include "display/deinterlacer.h"

#include <algorithm>
#include <cstring>

#include "display/dib_frame.h"

namespace {

// Plain loops over bytes, each output byte from its own column: the compiler vectorises
// them.

void Average(const uint8_t* above, const uint8_t* below, uint8_t* out, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((above[i] + below[i] + 1) >> 1);
}

void Blend121(const uint8_t* above, const uint8_t* line, const uint8_t* below, uint8_t* out,
              size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    out[i] = static_cast<uint8_t>((above[i] + 2 * line[i] + below[i] + 2) >> 2);
}

uint8_t Difference(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>(a > b ? a - b : b - a);
}

// An odd line's byte where it, or the even lines' bytes above and below it, changed by more
// than the threshold since the previous frame: the mean of the even lines; else as woven.
// The rows never overlap (__restrict), so each loop is one straight vector pass; built for
// AVX2 as well, chosen at load time where the processor has it.
__attribute__((target_clones("avx2", "default"))) void AdaptLine(
    const uint8_t* __restrict above, const uint8_t* __restrict line,
    const uint8_t* __restrict below, const uint8_t* __restrict aboveBefore,
    const uint8_t* __restrict lineBefore, const uint8_t* __restrict belowBefore,
    uint8_t* __restrict out, size_t bytes) {
  constexpr auto kThreshold = static_cast<uint8_t>(Deinterlacer::kMotionThreshold);
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t changeAbove = Difference(above[i], aboveBefore[i]);
    const uint8_t changeLine = Difference(line[i], lineBefore[i]);
    const uint8_t changeBelow = Difference(below[i], belowBefore[i]);
    const uint8_t change = std::max(std::max(changeAbove, changeLine), changeBelow);
    const auto mean = static_cast<uint8_t>((above[i] + below[i] + 1) >> 1);
    out[i] = change > kThreshold ? mean : line[i];
  }
}

}  // namespace

Deinterlacer::Deinterlacer(DeinterlaceMethod method, int width, int height, int bitCount)
    : method_(method),
      height_(std::max(height, 0)),
      rowBytes_(static_cast<size_t>(DibRowBytes(std::max(width, 0), bitCount))),
      pixelBytes_(static_cast<size_t>(std::max(width, 0)) * (bitCount == 24 ? 3 : 1)) {
  if (method_ == DeinterlaceMethod::Off) return;
  shown_.resize(rowBytes_ * static_cast<size_t>(height_));
  if (method_ == DeinterlaceMethod::MotionAdaptive) previous_.resize(shown_.size());
}

const uint8_t* Deinterlacer::Deinterlace(const uint8_t* woven) {
  if (method_ == DeinterlaceMethod::Off || height_ < 2) return woven;
  switch (method_) {
    case DeinterlaceMethod::LineDoubling:
      DoubleLines(woven);
      break;
    case DeinterlaceMethod::Blend:
      Blend(woven);
      break;
    default:
      AdaptToMotion(woven);
      break;
  }
  return shown_.data();
}

void Deinterlacer::DoubleLines(const uint8_t* woven) {
  for (int row = 0; row < height_; ++row)
    std::memcpy(OutRow(row), TopRow(woven, row - row % 2), rowBytes_);
}

void Deinterlacer::Blend(const uint8_t* woven) {
  for (int row = 0; row < height_; ++row) {
    const uint8_t* line = TopRow(woven, row);
    const uint8_t* above = row > 0 ? TopRow(woven, row - 1) : line;
    const uint8_t* below = row + 1 < height_ ? TopRow(woven, row + 1) : line;
    Blend121(above, line, below, OutRow(row), rowBytes_);
  }
}

// The first frame has no previous one: its odd lines are interpolated throughout, as when
// everything moves. One pass from the top, two lines at a time while they are in the cache:
// the even line shown as woven, the odd line below it adapted, and both kept for the next
// frame once no later line compares with their previous state.
void Deinterlacer::AdaptToMotion(const uint8_t* woven) {
  for (int row = 0; row < height_; row += 2) {
    const uint8_t* above = TopRow(woven, row);
    std::memcpy(OutRow(row), above, rowBytes_);
    const int odd = row + 1;
    if (odd == height_) {
      std::memcpy(KeptRow(row), above, rowBytes_);
      break;
    }
    const uint8_t* line = TopRow(woven, odd);
    // The last line of an even height has no even line below it: the one above stands in.
    const int belowRow = odd + 1 < height_ ? odd + 1 : row;
    const uint8_t* below = TopRow(woven, belowRow);
    uint8_t* out = OutRow(odd);
    if (hasPrevious_) {
      AdaptLine(above, line, below, KeptRow(row), KeptRow(odd), KeptRow(belowRow), out,
                pixelBytes_);
    } else {
      Average(above, below, out, pixelBytes_);
    }
    std::memcpy(out + pixelBytes_, line + pixelBytes_, rowBytes_ - pixelBytes_);
    std::memcpy(KeptRow(row), above, rowBytes_);
    std::memcpy(KeptRow(odd), line, rowBytes_);
  }
  hasPrevious_ = true;
}
