/*
 * Builds the two look-up tables that turn a pixel index into an output pixel under the decoder's
 * current adjustments. Each of the sixteen chroma classes has a fixed U,V pair computed once.
 * Rebuild rotates that pair by the hue, scales it by the saturations, turns it into red, green and
 * blue offsets, and adds these to the contrast- and brightness-adjusted luma for each of the 256
 * levels. Adjust rebuilds only when the settings change, and each rebuild bumps the version.
 */
#include "boards/common/video_palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Uv {
  int U;
  int V;
};

int Clamped(int value) {
  return std::clamp(value, 0, 255);
}

// Rounds a / b to the nearest integer for any signs, b > 0.
int DivRounded(int a, int b) {
  // Rounds halves away from zero: DivRounded(-3, 2) is -2 and DivRounded(3, 2) is 2.
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Full-range YUV of an RGB colour (ITU-R BT.601 weights).
Uv ChromaOf(int r, int g, int b) {
  const int y = DivRounded(77 * r + 150 * g + 29 * b, 256);
  // U and V are B−Y and R−Y scaled by 144/256 and 183/256, about 0.56 and 0.71.
  return {DivRounded((b - y) * 144, 256), DivRounded((r - y) * 183, 256)};
}

std::array<Uv, kChromaClasses> BuildChromaClasses() {
  std::array<Uv, kChromaClasses> classes{};
  // Standard 75 % bars.
  constexpr int kOn = 191;
  classes[static_cast<size_t>(Chroma::Yellow)] = ChromaOf(kOn, kOn, 0);
  classes[static_cast<size_t>(Chroma::Cyan)] = ChromaOf(0, kOn, kOn);
  classes[static_cast<size_t>(Chroma::Green)] = ChromaOf(0, kOn, 0);
  classes[static_cast<size_t>(Chroma::Magenta)] = ChromaOf(kOn, 0, kOn);
  classes[static_cast<size_t>(Chroma::Red)] = ChromaOf(kOn, 0, 0);
  classes[static_cast<size_t>(Chroma::Blue)] = ChromaOf(0, 0, kOn);
  for (int n = 0; n < kSceneHues; ++n) {
    const double angle = n * 2 * std::numbers::pi / kSceneHues;
    // The scene hues sit on a circle of radius 70 in the U,V plane, 40 degrees apart.
    classes[static_cast<size_t>(SceneHue(n))] = {
        static_cast<int>(std::lround(70 * std::cos(angle))),
        static_cast<int>(std::lround(70 * std::sin(angle)))};
  }
  return classes;
}

const std::array<Uv, kChromaClasses>& ChromaClasses() {
  static const auto kClasses = BuildChromaClasses();
  return kClasses;
}

}  // namespace

VideoPalette::VideoPalette() {
  Rebuild();
}

void VideoPalette::Adjust(const VideoAdjustments& adjustments) {
  if (adjustments == adjustments_) return;
  adjustments_ = adjustments;
  Rebuild();
}

void VideoPalette::Rebuild() {
  ++version_;
  const VideoAdjustments& a = adjustments_;
  // Contrast 216 and saturations 254 / 214 are the decoder's unity settings.
  std::array<int, 256> luma{};
  // Example: contrast 108 halves each level's distance from 128, so level 228 becomes 178 before
  // brightness is added.
  for (int y = 0; y < 256; ++y)
    luma[static_cast<size_t>(y)] =
        Clamped(DivRounded((y - 128) * std::max<int>(a.Contrast, 0), 216) + 128 + a.Brightness);
  const double angle = a.HueRadians();
  const int cosine = static_cast<int>(std::lround(4096 * std::cos(angle)));
  const int sine = static_cast<int>(std::lround(4096 * std::sin(angle)));
  const int satU = std::max<int>(a.SatU, 0);
  const int satV = std::max<int>(a.SatV, 0);

  for (int c = 0; c < kChromaClasses; ++c) {
    const Uv uv = ChromaClasses()[static_cast<size_t>(c)];
    // The U,V pair is rotated by the hue angle in 1/4096 fixed point; saturations of 254 for U and
    // 214 for V leave it unchanged.
    const int u = DivRounded(DivRounded(uv.U * cosine - uv.V * sine, 4096) * satU, 254);
    const int v = DivRounded(DivRounded(uv.U * sine + uv.V * cosine, 4096) * satV, 214);
    const int red = DivRounded(359 * v, 256);
    const int green = -DivRounded(88 * u + 183 * v, 256);
    const int blue = DivRounded(454 * u, 256);
    for (int y = 0; y < 256; ++y) {
      const int l = luma[static_cast<size_t>(y)];
      const auto entry = static_cast<size_t>(c << 8 | y);
      colour_[entry] = static_cast<uint32_t>(Clamped(l + blue)) |
                       static_cast<uint32_t>(Clamped(l + green)) << 8 |
                       static_cast<uint32_t>(Clamped(l + red)) << 16;
      grey_[entry] = static_cast<uint8_t>(l);
    }
  }
}
