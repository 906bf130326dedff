// Snow copied line by line from a converted pool must give the same picture as
// converting every pixel.
#include "boards/common/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boards/common/snow_source.h"

namespace {

// Fields holds the fourteen driver values that ImageGeometry::FromDriverValues reads, together
// with the full-frame flag.
struct SnowCase {
  const char* Name;
  std::array<int16_t, 14> Fields;
  int16_t FullFrame;
  bool LumaLowPass;
  friend void PrintTo(const SnowCase& c, std::ostream* os) { *os << c.Name; }
};

class PooledSnowTest : public ::testing::TestWithParam<SnowCase> {};

// For each geometry, writes three frames of snow twice: through WriteSnow with the pooled
// ConvertedSnow, and through Write converting pixel by pixel. It then compares every row except
// any low-pass edge.
TEST_P(PooledSnowTest, MatchesSnowConvertedPixelByPixel) {
  const SnowCase& c = GetParam();
  const auto geometry = ImageGeometry::FromDriverValues(c.Fields, c.FullFrame);
  ASSERT_TRUE(geometry.has_value());
  FrameWriter writer;
  writer.SetGeometry(*geometry);
  VideoPalette palette;
  SnowSource snow;
  ConvertedSnow converted;
  const int rowBytes = geometry->RowBytes();
  const size_t size = static_cast<size_t>(rowBytes) * geometry->Height();
  std::vector<uint8_t> pooled(size), direct(size);
  // The low-pass reads two pixels either side: at the ends of a line the pool holds
  // other neighbours than the line does.
  const int edge = c.LumaLowPass ? 2 * geometry->BytesPerPixel() : 0;

  // Three frames let the pool carry over from one frame to the next. The palette changes before
  // frame 2, so a pool converted with the old palette would give a different picture.
  for (int frame = 0; frame < 3; ++frame) {
    snow.NextFrame(576);
    if (frame == 2) palette.Adjust({-20, 300, 254, 214, 0});
    writer.WriteSnow(snow, palette, c.LumaLowPass, converted, pooled.data(), size);
    writer.Write(snow, palette, c.LumaLowPass, direct.data(), size);
    // Each row is compared from edge to rowBytes - edge. With the low-pass on, that leaves out two
    // pixels' bytes at each end, where the pool's neighbours differ from the line's.
    for (size_t row = 0; row < size; row += static_cast<size_t>(rowBytes))
      ASSERT_TRUE(std::equal(pooled.begin() + static_cast<std::ptrdiff_t>(row) + edge,
                             pooled.begin() + static_cast<std::ptrdiff_t>(row) + rowBytes - edge,
                             direct.begin() + static_cast<std::ptrdiff_t>(row) + edge))
          << "frame " << frame << " row " << row / static_cast<size_t>(rowBytes);
  }
}

// Each case's Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Geometries, PooledSnowTest,
    ::testing::Values(
        SnowCase{"FullFrameColour",
                 {0, 0, 720, 288, 720, 288, 1, 0, 0, 720, 288, 720, 288, 1},
                 1,
                 false},
        SnowCase{
            "OffsetWindowGrey", {33, 10, 650, 200, 720, 250, 6, 0, 0, 0, 0, 0, 0, 6}, 0, false},
        SnowCase{"FullWidthLowPass", {0, 0, 0, 0, 0, 0, 1, 0, 0, 720, 288, 720, 288, 1}, 0, true},
        SnowCase{"ScaledColour", {0, 0, 0, 0, 0, 0, 1, 0, 0, 361, 201, 361, 201, 1}, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
