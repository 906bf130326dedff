// A scene converted by the frame writer only where it changed must give the same
// picture as converting every pixel, frame after frame.
#include <gtest/gtest.h>

#include <vector>

#include "boards/common/frame_writer.h"
#include "boards/sim/channel_scene.h"

namespace {

// Fields holds the fourteen Set_Image values, first field 1 and then field 2, in FieldValues'
// order. Lines is the number of scene lines rendered: 576 or 480.
struct IncrementalCase {
  const char* Name;
  std::array<int16_t, 14> Fields;
  int16_t FullFrame;
  bool LumaLowPass;
  int Lines;
  friend void PrintTo(const IncrementalCase& c, std::ostream* os) { *os << c.Name; }
};

class IncrementalFrameTest : public ::testing::TestWithParam<IncrementalCase> {};

// Each frame is written twice, once through the converted state kept from earlier frames and once
// fully, and the two results must match byte for byte.
TEST_P(IncrementalFrameTest, MatchesAFullConversionFrameAfterFrame) {
  const IncrementalCase& c = GetParam();
  const auto geometry = ImageGeometry::FromDriverValues(c.Fields, c.FullFrame);
  ASSERT_TRUE(geometry.has_value());
  FrameWriter writer;
  writer.SetGeometry(*geometry);
  VideoPalette palette;
  ChannelScene scene(1, 3);
  ConvertedFrame converted;
  const size_t size = static_cast<size_t>(geometry->RowBytes()) * geometry->Height();
  std::vector<uint8_t> incremental(size), full(size);

  for (int frame = 0; frame < 6; ++frame) {
    // A full frame is woven from two moments, here and there a progressive one between.
    const int64_t micros = frame * 40'000 + 7'000;
    if (c.FullFrame && frame != 4) {
      scene.RenderInterlaced(c.Lines, micros, 20'000, frame, "12:00:00.00");
    } else {
      scene.Render(c.Lines, micros, frame, "12:00:00.00");
    }
    // The palette change at frame 3 must reach the incremental output as well as the full one.
    if (frame == 3) palette.Adjust({10, 216, 254, 214, 0});
    // converted carries state across the loop's iterations, so it is declared outside the loop.
    writer.Write(scene, palette, c.LumaLowPass, converted, incremental.data(), size);
    writer.Write(scene, palette, c.LumaLowPass, full.data(), size);
    ASSERT_EQ(incremental, full) << "frame " << frame;
  }
}

// The cases cover a full colour frame, an offset and scaled grey window, field 2 alone with the
// luma low-pass, and a 480-line scene scaled to 640 by 480.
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
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
