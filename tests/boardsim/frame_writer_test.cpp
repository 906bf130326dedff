// The short cuts of the frame writer must give the same picture as converting every
// pixel: converting only what changed, and copying snow from a converted pool.
#include "boardsim/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "boardsim/channel_scene.h"
#include "boardsim/snow_source.h"

namespace {

// fields holds both fields' seven values in a row, fullFrame is passed with them to
// FromDriverValues, and lines is how many lines the scene renders.
struct IncrementalCase {
  const char* name;
  std::array<int16_t, 14> fields;
  int16_t fullFrame;
  bool lumaLowPass;
  int lines;
  friend void PrintTo(const IncrementalCase& c, std::ostream* os) { *os << c.name; }
};

class IncrementalFrameTest : public ::testing::TestWithParam<IncrementalCase> {};

TEST_P(IncrementalFrameTest, MatchesAFullConversionFrameAfterFrame) {
  const IncrementalCase& c = GetParam();
  const auto geometry = ImageGeometry::FromDriverValues(c.fields, c.fullFrame);
  ASSERT_TRUE(geometry.has_value());
  FrameWriter writer;
  writer.SetGeometry(*geometry);
  VideoPalette palette;
  ChannelScene scene(1, 3);
  // converted is the state the incremental path keeps between writes. It lives across the loop, so
  // each frame after the first can reuse what it holds.
  ConvertedFrame converted;
  const size_t size = static_cast<size_t>(geometry->RowBytes()) * geometry->Height();
  std::vector<uint8_t> incremental(size), full(size);

  for (int frame = 0; frame < 6; ++frame) {
    // Each render gets its own frame number and a time of 7,000, 47,000, 87,000 and so on, with
    // the clock text unchanged.
    scene.Render(c.lines, frame * 40'000 + 7'000, frame, "12:00:00.00");
    // After this palette change, the conversions kept in converted no longer hold, yet the
    // incremental write must still match from frame 3 on.
    if (frame == 3) palette.Adjust({10, 216, 254, 214, 0});
    writer.Write(scene, palette, c.lumaLowPass, converted, incremental.data(), size);
    // The write without a ConvertedFrame converts every pixel and is the reference.
    writer.Write(scene, palette, c.lumaLowPass, full.data(), size);
    ASSERT_EQ(incremental, full) << "frame " << frame;
  }
}

// The cases cover a full frame, a window in the first field only, the second field only with the
// low-pass on, and a scene of 480 lines rather than 576.
INSTANTIATE_TEST_SUITE_P(
    Geometries, IncrementalFrameTest,
    ::testing::Values(
        IncrementalCase{"FullFrameColour",
                        {0, 0, 720, 288, 720, 288, 1, 0, 0, 720, 288, 720, 288, 1},
                        1,
                        false,
                        576},
        IncrementalCase{"ScaledWindowGrey",
                        {37, 21, 301, 155, 350, 250, 6, 0, 0, 0, 0, 0, 0, 6},
                        0,
                        false,
                        576},
        IncrementalCase{
            "FieldTwoLowPass", {0, 0, 0, 0, 0, 0, 1, 5, 3, 257, 193, 258, 194, 1}, 0, true, 576},
        IncrementalCase{
            "NtscScaledUp", {0, 0, 640, 480, 640, 480, 1, 0, 0, 0, 0, 0, 0, 1}, 0, true, 480}),
    [](const auto& info) { return std::string(info.param.name); });

struct SnowCase {
  const char* name;
  std::array<int16_t, 14> fields;
  int16_t fullFrame;
  bool lumaLowPass;
  friend void PrintTo(const SnowCase& c, std::ostream* os) { *os << c.name; }
};

class PooledSnowTest : public ::testing::TestWithParam<SnowCase> {};

TEST_P(PooledSnowTest, MatchesSnowConvertedPixelByPixel) {
  const SnowCase& c = GetParam();
  const auto geometry = ImageGeometry::FromDriverValues(c.fields, c.fullFrame);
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
  const int edge = c.lumaLowPass ? 2 * geometry->BytesPerPixel() : 0;

  for (int frame = 0; frame < 3; ++frame) {
    snow.NextFrame(576);
    // The pooled write must still match after the palette changes on the last frame, so a pool
    // converted under the old palette cannot be reused.
    if (frame == 2) palette.Adjust({-20, 300, 254, 214, 0});
    writer.WriteSnow(snow, palette, c.lumaLowPass, converted, pooled.data(), size);
    // The reference converts the same snow frame pixel by pixel.
    writer.Write(snow, palette, c.lumaLowPass, direct.data(), size);
    // Rows are compared one by one, skipping edge bytes at each end. With three bytes a pixel and
    // the low-pass on, six bytes at each end go unchecked; with it off, the whole row is compared.
    for (size_t row = 0; row < size; row += static_cast<size_t>(rowBytes))
      ASSERT_TRUE(std::equal(pooled.begin() + static_cast<std::ptrdiff_t>(row) + edge,
                             pooled.begin() + static_cast<std::ptrdiff_t>(row) + rowBytes - edge,
                             direct.begin() + static_cast<std::ptrdiff_t>(row) + edge))
          << "frame " << frame << " row " << row / static_cast<size_t>(rowBytes);
  }
}

// Snow is checked over a full frame, an offset window, a full-width field with the low-pass, and a
// scaled field.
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
