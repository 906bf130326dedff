#include "display/frame_display.h"

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "display/drawing_surface.h"
#include "tests/support/fake_platform.h"

namespace {

// A device context that records what it was asked to draw and answers a set count.
struct RecordingSurface : DrawingSurface {
  int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    drawn_info = &info;
    drawn_bits = bits;
    drawn_width = width;
    drawn_height = height;
    return lines;
  }
  int lines = 0;
  const DisplayBitmapInfo* drawn_info = nullptr;
  const uint8_t* drawn_bits = nullptr;
  int drawn_width = -1;
  int drawn_height = -1;
};

class FrameDisplayTest : public testing::Test {
 protected:
  void Settings(double width, double height, int16_t bits) {
    state.Settings.ImageWidth = width;
    state.Settings.ImageHeight = height;
    state.Settings.BitsPerPixel = bits;
  }

  ProgramState state;
  CallLog log;
  FakePlatform platform{log};
  RecordingSurface surface;
};

TEST_F(FrameDisplayTest, PrepareBitmapInfoDescribesABottomUpPictureOfTheSettings) {
  Settings(256, 192, 8);
  PrepareBitmapInfo(state);
  const BitmapInfoHeader& h = state.DisplayBitmap.bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 256);
  EXPECT_EQ(h.biHeight, 192);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_EQ(h.biSizeImage, 0u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biYPelsPerMeter, 0);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(h.biClrImportant, 0u);
}

TEST_F(FrameDisplayTest, PrepareBitmapInfoFillsALinearGreyTableForColourToo) {
  Settings(720, 287.5, 24);
  PrepareBitmapInfo(state);
  EXPECT_EQ(state.DisplayBitmap.bmiHeader.biBitCount, 24);
  EXPECT_EQ(state.DisplayBitmap.bmiHeader.biHeight, 288);
  for (int i : {0, 1, 128, 255}) {
    const RgbQuad& entry = state.DisplayBitmap.bmiColors[i];
    EXPECT_EQ(entry.rgbBlue, i);
    EXPECT_EQ(entry.rgbGreen, i);
    EXPECT_EQ(entry.rgbRed, i);
    EXPECT_EQ(entry.rgbReserved, 0);
  }
}

TEST_F(FrameDisplayTest, ShowFramePaintsTheCurrentBufferAtThePictureSize) {
  Settings(256, 192, 8);
  PrepareBitmapInfo(state);
  const uint8_t buffer[4] = {};
  state.CurrentPictureBuffer = buffer;
  surface.lines = 192;
  ShowFrame(surface, state.DisplayBitmap, state, platform);
  EXPECT_EQ(surface.drawn_info, &state.DisplayBitmap);
  EXPECT_EQ(surface.drawn_bits, buffer);
  EXPECT_EQ(surface.drawn_width, 256);
  EXPECT_EQ(surface.drawn_height, 192);
}

struct PaintResultCase {
  int lines;
  bool reported;
  friend void PrintTo(const PaintResultCase& c, std::ostream* os) { *os << c.lines << " lines"; }
};

class PaintResultTest : public FrameDisplayTest,
                        public testing::WithParamInterface<PaintResultCase> {};

TEST_P(PaintResultTest, OnlyAPaintOfNoLinesIsReportedAndStopsTheDisplay) {
  Settings(256, 192, 8);
  surface.lines = GetParam().lines;
  ShowFrame(surface, state.DisplayBitmap, state, platform);
  if (GetParam().reported) {
    EXPECT_EQ(log.Entries(), (Calls{"Message(error: StretchDIBits copied 0 pixellines)"}));
    EXPECT_EQ(state.StopLive, -1);
  } else {
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(state.StopLive, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PaintResultTest,
                         testing::Values(PaintResultCase{0, true}, PaintResultCase{192, false},
                                         PaintResultCase{1, false}, PaintResultCase{-1, false}));

TEST_F(FrameDisplayTest, TheStopFlagIsSetOnlyAfterTheMessageIsDismissed) {
  int16_t flagWhileShown = 1;
  platform.OnMessage = [&] { flagWhileShown = state.StopLive; };
  ShowFrame(surface, state.DisplayBitmap, state, platform);
  EXPECT_EQ(flagWhileShown, 0);
  EXPECT_EQ(state.StopLive, -1);
}

struct BufferCase {
  double width;
  double height;
  int16_t pixel_format;
  int32_t bytes;
  friend void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << ", format " << c.pixel_format;
  }
};

class PictureBufferTest : public testing::TestWithParam<BufferCase> {};

TEST_P(PictureBufferTest, HoldsEveryRowPaddedToFourBytes) {
  AcquisitionSettings settings;
  settings.ImageWidth = GetParam().width;
  settings.ImageHeight = GetParam().height;
  settings.Field1.PixelFormat = GetParam().pixel_format;
  EXPECT_EQ(PictureBufferBytes(settings), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureBufferTest,
                         testing::Values(BufferCase{640, 480, kGrey8, 640 * 480},
                                         BufferCase{640, 480, kRgb24, 640 * 480 * 3},
                                         BufferCase{101, 3, kGrey8, 104 * 3},
                                         BufferCase{101, 3, kRgb24, 304 * 3},
                                         BufferCase{100.5, 575, kGrey8, 100 * 575}));

}  // namespace
