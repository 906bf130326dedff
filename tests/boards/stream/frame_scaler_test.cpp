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
