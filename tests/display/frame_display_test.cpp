/*
 * Tests how program state becomes a bitmap header and a painted frame. PrepareBitmapInfo fills
 * state_.DisplayBitmap from the acquisition settings. ShowFrame then hands that header and
 * state_.CurrentPictureBuffer to a DrawingSurface. When the surface reports zero lines copied,
 * ShowFrame shows an error through the platform and only after that sets StopLive to -1.
 * PictureBufferBytes is checked on its own for the byte count it derives from width, height and
 * pixel format.
 */
#include "display/frame_display.h"

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "display/drawing_surface.h"
#include "tests/support/fake_platform.h"

namespace {

// A device context that records what it was asked to draw and answers a set count.
struct RecordingSurface : DrawingSurface {
  // Keeps what it was handed and returns Lines as the count of lines copied, so each test chooses
  // whether the paint succeeds or fails.
  int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override {
    DrawnInfo = &info;
    DrawnBits = bits;
    DrawnWidth = width;
    DrawnHeight = height;
    return Lines;
  }
  // Zero by default, so a paint fails unless a test sets a count.
  int Lines = 0;
  const DisplayBitmapInfo* DrawnInfo = nullptr;
  const uint8_t* DrawnBits = nullptr;
  // -1 shows that DrawBitmap was never called.
  int DrawnWidth = -1;
  int DrawnHeight = -1;
};

class FrameDisplayTest : public testing::Test {
 protected:
  void Settings(double width, double height, int16_t bits) {
    state_.Settings.ImageWidth = width;
    state_.Settings.ImageHeight = height;
    state_.Settings.BitsPerPixel = bits;
  }

  ProgramState state_;
  // log_ is declared before platform_, which takes it in its initializer, so it is built first.
  CallLog log_;
  FakePlatform platform_{log_};
  RecordingSurface surface_;
};

TEST_F(FrameDisplayTest, PrepareBitmapInfoDescribesABottomUpPictureOfTheSettings) {
  Settings(256, 192, 8);
  PrepareBitmapInfo(state_);
  const BitmapInfoHeader& h = state_.DisplayBitmap.bmiHeader;
  // A size of 40 and compression 0 follow the uncompressed DIB header layout; the positive height
  // marks bottom-up rows.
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
  PrepareBitmapInfo(state_);
  EXPECT_EQ(state_.DisplayBitmap.bmiHeader.biBitCount, 24);
  // A height of 287.5 in the settings becomes 288 in the header.
  EXPECT_EQ(state_.DisplayBitmap.bmiHeader.biHeight, 288);
  // The grey table is filled even for 24-bit; entries 0, 1, 128 and 255 sample both ends and the
  // middle.
  for (int i : {0, 1, 128, 255}) {
    const RgbQuad& entry = state_.DisplayBitmap.bmiColors[i];
    EXPECT_EQ(entry.rgbBlue, i);
    EXPECT_EQ(entry.rgbGreen, i);
    EXPECT_EQ(entry.rgbRed, i);
    EXPECT_EQ(entry.rgbReserved, 0);
  }
}

TEST_F(FrameDisplayTest, ShowFramePaintsTheCurrentBufferAtThePictureSize) {
  Settings(256, 192, 8);
  PrepareBitmapInfo(state_);
  const uint8_t buffer[4] = {};
  state_.CurrentPictureBuffer = buffer;
  surface_.Lines = 192;
  // Lines is 192, so the paint succeeds; the header is expected by address and the buffer pointer
  // unchanged.
  ShowFrame(surface_, state_.DisplayBitmap, state_, platform_);
  EXPECT_EQ(surface_.DrawnInfo, &state_.DisplayBitmap);
  EXPECT_EQ(surface_.DrawnBits, buffer);
  EXPECT_EQ(surface_.DrawnWidth, 256);
  EXPECT_EQ(surface_.DrawnHeight, 192);
}

struct PaintResultCase {
  int Lines;
  bool Reported;
  friend void PrintTo(const PaintResultCase& c, std::ostream* os) { *os << c.Lines << " lines"; }
};

class PaintResultTest : public FrameDisplayTest,
                        public testing::WithParamInterface<PaintResultCase> {};

// Nothing is prepared here: only the count DrawBitmap returns decides. A count of -1 is not
// reported, and only exactly 0 logs the message and sets StopLive to -1.
TEST_P(PaintResultTest, OnlyAPaintOfNoLinesIsReportedAndStopsTheDisplay) {
  Settings(256, 192, 8);
  surface_.Lines = GetParam().Lines;
  ShowFrame(surface_, state_.DisplayBitmap, state_, platform_);
  if (GetParam().Reported) {
    EXPECT_EQ(log_.Entries(), (Calls{"Message(error: StretchDIBits copied 0 pixellines)"}));
    EXPECT_EQ(state_.StopLive, -1);
  } else {
    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_EQ(state_.StopLive, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PaintResultTest,
                         testing::Values(PaintResultCase{0, true}, PaintResultCase{192, false},
                                         PaintResultCase{1, false}, PaintResultCase{-1, false}));

TEST_F(FrameDisplayTest, TheStopFlagIsSetOnlyAfterTheMessageIsDismissed) {
  int16_t flagWhileShown = 1;
  // Starts at 1 so that a callback that never ran fails the check. Lines stays 0, so the paint
  // fails and the message is shown.
  platform_.OnMessage = [&] { flagWhileShown = state_.StopLive; };
  ShowFrame(surface_, state_.DisplayBitmap, state_, platform_);
  EXPECT_EQ(flagWhileShown, 0);
  EXPECT_EQ(state_.StopLive, -1);
}

struct BufferCase {
  double Width;
  double Height;
  int16_t PixelFormat;
  int32_t Bytes;
  friend void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.Width << " x " << c.Height << ", format " << c.PixelFormat;
  }
};

class PictureBufferTest : public testing::TestWithParam<BufferCase> {};

TEST_P(PictureBufferTest, HoldsEveryRowPaddedToFourBytes) {
  AcquisitionSettings settings;
  settings.ImageWidth = GetParam().Width;
  settings.ImageHeight = GetParam().Height;
  // The size follows Field1's pixel format, not BitsPerPixel.
  settings.Field1.PixelFormat = GetParam().PixelFormat;
  EXPECT_EQ(PictureBufferBytes(settings), GetParam().Bytes);
}

// A 101-pixel grey row pads to 104 bytes; 101 colour pixels take 303 bytes, padded to 304. Width
// 100.5 counts as 100, unlike the header height, which rounds 287.5 up.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureBufferTest,
                         testing::Values(BufferCase{640, 480, kGrey8, 640 * 480},
                                         BufferCase{640, 480, kRgb24, 640 * 480 * 3},
                                         BufferCase{101, 3, kGrey8, 104 * 3},
                                         BufferCase{101, 3, kRgb24, 304 * 3},
                                         BufferCase{100.5, 575, kGrey8, 100 * 575}));

}  // namespace
