#pragma once

#include <array>
#include <cstdint>
#include <numbers>

// Pictures are drawn as 16-bit pixel indices: a chroma class in the high byte and a luma
// level in the low byte. The decoder's adjustments then act on the small table that
// turns indices into output pixels, never on the pixels themselves, so a frame costs one
// table look-up per pixel whatever the settings.
using PixelIndex = uint16_t;

enum class Chroma : uint8_t {
  Neutral,
  // The chroma of the colour bars, in bar order.
  Yellow,
  Cyan,
  Green,
  Magenta,
  Red,
  Blue,
  // Nine more hues, 40 degrees apart, for the scenes.
  FirstSceneHue,
};
inline constexpr int kChromaClasses = 16;
inline constexpr int kSceneHues = 9;

constexpr PixelIndex IndexOf(Chroma chroma, int luma) {
  return static_cast<PixelIndex>(static_cast<int>(chroma) << 8 | (luma & 0xFF));
}
constexpr Chroma SceneHue(int n) {
  return static_cast<Chroma>(static_cast<int>(Chroma::FirstSceneHue) + n % kSceneHues);
}

// The decoder's raw register values.
struct VideoAdjustments {
  int16_t Brightness = 0;
  int16_t Contrast = 216;
  int16_t SatU = 254;
  int16_t SatV = 214;
  int16_t Hue = 0;
  bool operator==(const VideoAdjustments&) const = default;
  // The angle the hue register turns the colours by: 1.411 steps a degree, so that its
  // range of -127 to 127 spans -90 to 90 degrees.
  double HueRadians() const { return Hue / 1.411 * std::numbers::pi / 180; }
};

class VideoPalette {
 public:
  static constexpr int kEntries = kChromaClasses * 256;

  VideoPalette();

  // Rebuilds the tables when the adjustments differ from those they were built for.
  void Adjust(const VideoAdjustments& adjustments);

  // Blue, green and red in the three low bytes, the order they take in memory.
  const uint32_t* Colour() const { return colour_.data(); }
  const uint8_t* Grey() const { return grey_.data(); }
  // Changes with every rebuild, so pictures converted with older tables can be told.
  uint64_t Version() const { return version_; }

 private:
  void Rebuild();

  VideoAdjustments adjustments_;
  uint64_t version_ = 0;
  std::array<uint32_t, kEntries> colour_;
  std::array<uint8_t, kEntries> grey_;
};
