#include "boards/common/snow_source.h"

#include <cstddef>

namespace {

constexpr std::size_t kPoolSize = std::size_t{1} << 19;

// SplitMix64: a fast, well-mixed sequence from any seed.
uint64_t Mixed(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

SnowSource::SnowSource() : pool_(kPoolSize) {
  for (std::size_t i = 0; i < kPoolSize; i += 4) {
    const uint64_t bits = Mixed(i);
    for (std::size_t k = 0; k < 4; ++k) {
      // The mean of two random levels: grey most of the time, black and white seldom.
      const auto a = static_cast<int>(bits >> (16 * k) & 0xFF);
      const auto b = static_cast<int>(bits >> (16 * k + 8) & 0xFF);
      pool_[i + k] = IndexOf(Chroma::Neutral, (a + b) / 2);
    }
  }
}

void SnowSource::NextFrame(int lines) {
  lines_ = lines;
  ++frame_;
}

const PixelIndex* SnowSource::Line(int y) const {
  const uint64_t start =
      Mixed(frame_ << 16 ^ static_cast<uint64_t>(y)) % (kPoolSize - kSourceWidth);
  return pool_.data() + start;
}
