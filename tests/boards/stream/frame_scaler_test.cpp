#include "boards/stream/frame_scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using morvane::kGrey8;
using morvane::kRgb24;

struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// A full-range grey picture whose left half is dark (40) and right half light (200), or
// whose top half is dark and bottom half light.
Frame Halves(int width, int height, bool leftRight) {
  Frame frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUVJ420P;
  frame->width = width;
  frame->height = height;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame->data[0][y * frame->linesize[0] + x] =
          (leftRight ? x < width / 2 : y < height / 2) ? 40 : 200;
  for (int plane = 1; plane < 3; ++plane)
    for (int y = 0; y < height / 2; ++y)
      std::fill_n(frame->data[plane] + y * frame->linesize[plane], width / 2, 128);
  return frame;
}

ImageGeometry Geometry(std::array<int16_t, 7> f1, std::array<int16_t, 7> f2, int16_t fullFrame) {
  std::array<int16_t, 14> values{};
  std::copy(f1.begin(), f1.end(), values.begin());
  std::copy(f2.begin(), f2.end(), values.begin() + 7);
  return *ImageGeometry::FromDriverValues(values, fullFrame);
}

// The level of pixel (x, y) counted from the picture's top left in a bottom-up buffer.
int Level(const std::vector<uint8_t>& buffer, const ImageGeometry& g, int x, int y, int c = 0) {
  return buffer[static_cast<size_t>(g.Height() - 1 - y) * g.RowBytes() +
                static_cast<size_t>(x * g.BytesPerPixel() + c)];
}

bool Near(int level, int expected) {
  return std::abs(level - expected) <= 6;
}

TEST(FrameScalerTest, ScalesTheWholePictureIntoTheFieldBottomUpInGreyAndColour) {
  for (const int16_t format : {kGrey8, kRgb24}) {
    const ImageGeometry g = Geometry({0, 0, 360, 288, 360, 288, format}, {}, 0);
    FrameScaler scaler;
    scaler.SetGeometry(g);
    std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
    ASSERT_TRUE(scaler.Write(*Halves(1280, 720, false), buffer.data(), buffer.size()));
    for (int c = 0; c < g.BytesPerPixel(); ++c) {
      EXPECT_TRUE(Near(Level(buffer, g, 10, 5, c), 40)) << "the top row is dark";
      EXPECT_TRUE(Near(Level(buffer, g, 350, 280, c), 200)) << "the bottom row is light";
    }
  }
}

// libswscale converts a line in whole blocks of pixels: at a width that is no multiple of
// the block, what it writes past a line's end must land nowhere that counts.
TEST(FrameScalerTest, APictureOfTheFieldsOwnSizeKeepsEveryLinesStart) {
  for (const int16_t format : {kGrey8, kRgb24})
    for (const int16_t width : {int16_t{40}, int16_t{360}}) {
      const ImageGeometry g = Geometry({0, 0, width, 24, width, 24, format}, {}, 0);
      FrameScaler scaler;
      scaler.SetGeometry(g);
      std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
      Frame picture = Halves(width, 24, true);
      picture->format = AV_PIX_FMT_YUV420P;
      ASSERT_TRUE(scaler.Write(*picture, buffer.data(), buffer.size()));
      for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < 8; ++x)
          for (int c = 0; c < g.BytesPerPixel(); ++c)
            ASSERT_LT(Level(buffer, g, x, y, c), 60) << "pixel " << x << ", " << y;
    }
}

TEST(FrameScalerTest, CutsTheWindowAndBlackensWhatLiesBeyondTheScaledPicture) {
  // A 300-wide window from x = 200 of a field scaled to 400: columns 0..199 of the window
  // show the scaled picture's 200..399, all light; the rest lie beyond it.
  const ImageGeometry g = Geometry({200, 0, 300, 100, 400, 300, kGrey8}, {}, 0);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
  ASSERT_TRUE(scaler.Write(*Halves(800, 600, true), buffer.data(), buffer.size()));
  EXPECT_TRUE(Near(Level(buffer, g, 5, 50), 200));
  EXPECT_TRUE(Near(Level(buffer, g, 195, 50), 200));
  EXPECT_EQ(Level(buffer, g, 200, 50), 0);
  EXPECT_EQ(Level(buffer, g, 299, 99), 0);
}

TEST(FrameScalerTest, FullFrameTakesTheFieldsFromAlternateLines) {
  const std::array<int16_t, 7> field{0, 0, 720, 288, 720, 288, kGrey8};
  const ImageGeometry g = Geometry(field, field, 1);
  ASSERT_EQ(g.Height(), 576);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
  ASSERT_TRUE(scaler.Write(*Halves(720, 576, false), buffer.data(), buffer.size()));
  EXPECT_TRUE(Near(Level(buffer, g, 100, 280), 40));
  EXPECT_TRUE(Near(Level(buffer, g, 100, 300), 200));
  EXPECT_TRUE(Near(Level(buffer, g, 100, 575), 200));
}

TEST(FrameScalerTest, NeverWritesPastTheSizeAskedAndPadsEveryRow) {
  // 301 grey pixels make rows of 304 bytes; the buffer holds 10 rows and a half.
  const ImageGeometry g = Geometry({0, 0, 301, 200, 301, 200, kGrey8}, {}, 0);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  const size_t size = 304 * 10 + 152;
  std::vector<uint8_t> buffer(size + 64, 0x55);
  ASSERT_TRUE(scaler.Write(*Halves(640, 480, true), buffer.data(), size));
  for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0x55) << "byte " << i;
  for (int row = 0; row < 10; ++row)
    for (int pad = 301; pad < 304; ++pad) EXPECT_EQ(buffer[row * 304 + pad], 0);
  EXPECT_TRUE(Near(buffer[9 * 304 + 300], 200)) << "the top row ends light";
}

// A picture of one colour, as YUV 4:2:0 of the range asked.
Frame Solid(int y, int u, int v, bool fullRange) {
  Frame frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  frame->width = 64;
  frame->height = 48;
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  const int levels[3] = {y, u, v};
  for (int plane = 0; plane < 3; ++plane)
    for (int row = 0; row < (plane ? 24 : 48); ++row)
      std::fill_n(frame->data[plane] + row * frame->linesize[plane], plane ? 32 : 64,
                  static_cast<uint8_t>(levels[plane]));
  return frame;
}

// Blue, green and red (or grey) in the middle of the picture `frame` makes with `adjustments`.
std::array<int, 3> Converted(const AVFrame& frame, int16_t format,
                             const VideoAdjustments& adjustments = {}) {
  const ImageGeometry g = Geometry({0, 0, 32, 24, 32, 24, format}, {}, 0);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  scaler.SetAdjustments(adjustments);
  std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
  EXPECT_TRUE(scaler.Write(frame, buffer.data(), buffer.size()));
  std::array<int, 3> pixel{};
  for (int c = 0; c < g.BytesPerPixel(); ++c)
    pixel[static_cast<size_t>(c)] = Level(buffer, g, 16, 12, c);
  return pixel;
}

struct RangeCase {
  const char* Name;
  int Y;
  bool FullRange;
  int Level;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.Name; }
};

class FrameScalerRangeTest : public ::testing::TestWithParam<RangeCase> {};

// A camera's studio-range black and white are the picture's black and white, as a
// full-range camera's are.
TEST_P(FrameScalerRangeTest, BlackAndWhiteReachTheEndsWhateverTheSourcesRange) {
  const RangeCase& c = GetParam();
  const Frame frame = Solid(c.Y, 128, 128, c.FullRange);
  EXPECT_NEAR(Converted(*frame, kGrey8)[0], c.Level, 2) << "grey";
  for (const int level : Converted(*frame, kRgb24)) EXPECT_NEAR(level, c.Level, 2) << "colour";
}

INSTANTIATE_TEST_SUITE_P(Ranges, FrameScalerRangeTest,
                         ::testing::Values(RangeCase{"StudioBlack", 16, false, 0},
                                           RangeCase{"StudioWhite", 235, false, 255},
                                           RangeCase{"StudioMiddle", 126, false, 128},
                                           RangeCase{"FullBlack", 0, true, 0},
                                           RangeCase{"FullWhite", 255, true, 255}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct HueCase {
  const char* Name;
  int16_t Hue;
  // The chroma sent, and the chroma whose plain conversion the turned picture matches.
  int U, V;
  int TurnedU, TurnedV;
  friend void PrintTo(const HueCase& c, std::ostream* os) { *os << c.Name; }
};

class FrameScalerHueTest : public ::testing::TestWithParam<HueCase> {};

// The hue turns the colours about grey by its angle, as the simulated boards' decoder
// turns them: +127 (90 degrees) takes blue's chroma to red's, -127 takes it the other way.
TEST_P(FrameScalerHueTest, TurnsTheColoursByTheHuesAngleAndLeavesGreyAlone) {
  const HueCase& c = GetParam();
  const VideoAdjustments turned{.Hue = c.Hue};
  const std::array<int, 3> got = Converted(*Solid(120, 128 + c.U, 128 + c.V, true), kRgb24, turned);
  const std::array<int, 3> expected =
      Converted(*Solid(120, 128 + c.TurnedU, 128 + c.TurnedV, true), kRgb24);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 3) << "component " << i;
  EXPECT_EQ(Converted(*Solid(120, 128 + c.U, 128 + c.V, true), kGrey8, turned)[0],
            Converted(*Solid(120, 128 + c.U, 128 + c.V, true), kGrey8)[0])
      << "a grey picture is its luma, whatever the hue";
}

INSTANTIATE_TEST_SUITE_P(Hues, FrameScalerHueTest,
                         ::testing::Values(HueCase{"Unturned", 0, 60, -20, 60, -20},
                                           HueCase{"QuarterTurn", 127, 60, 0, 0, 60},
                                           HueCase{"QuarterTurnBack", -127, 60, 0, 0, -60},
                                           HueCase{"RedToYellowish", 127, -20, 60, -60, -20},
                                           HueCase{"EighthTurn", 64, 60, 0, 42, 43}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FrameScalerTest, TheOtherAdjustmentsStillActWhileTheHueIsTurned) {
  // Saturation 0 leaves grey, however the colours were turned; brightness lifts it.
  const Frame frame = Solid(120, 188, 100, true);
  const std::array<int, 3> plain = Converted(*frame, kRgb24, {.Brightness = 40, .SatU = 0});
  const std::array<int, 3> turned =
      Converted(*frame, kRgb24, {.Brightness = 40, .SatU = 0, .Hue = 90});
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(plain[i], 160, 3);
    EXPECT_NEAR(turned[i], plain[i], 2);
  }
}

TEST(FrameScalerTest, AdjustmentsChangedBetweenPicturesActOnTheNext) {
  const ImageGeometry g = Geometry({0, 0, 32, 24, 32, 24, kRgb24}, {}, 0);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  const Frame frame = Solid(120, 188, 128, true);
  for (const VideoAdjustments& adjustments :
       {VideoAdjustments{}, VideoAdjustments{.Hue = 127}, VideoAdjustments{.Brightness = -30},
        VideoAdjustments{.Brightness = -30, .Hue = -60}, VideoAdjustments{}}) {
    scaler.SetAdjustments(adjustments);
    std::vector<uint8_t> buffer(static_cast<size_t>(g.RowBytes()) * g.Height(), 0x55);
    ASSERT_TRUE(scaler.Write(*frame, buffer.data(), buffer.size()));
    const std::array<int, 3> fresh = Converted(*frame, kRgb24, adjustments);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(Level(buffer, g, 16, 12, c), fresh[static_cast<size_t>(c)])
          << "hue " << adjustments.Hue << " brightness " << adjustments.Brightness;
  }
}

TEST(FrameScalerTest, RefusesAPictureWithoutSize) {
  const ImageGeometry g = Geometry({0, 0, 320, 240, 320, 240, kGrey8}, {}, 0);
  FrameScaler scaler;
  scaler.SetGeometry(g);
  Frame empty(av_frame_alloc());
  std::vector<uint8_t> buffer(320 * 240, 0x55);
  EXPECT_FALSE(scaler.Write(*empty, buffer.data(), buffer.size()));
  EXPECT_EQ(buffer[0], 0x55);
}

}  // namespace
