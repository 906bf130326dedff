#include "display/kept_dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/program_state.h"
#include "display/frame_display.h"

namespace {

// Frames of 3 x 2 pixels, rows padded to 4 (grey) or 12 (colour) bytes.
class KeptDibTest : public testing::Test {
 protected:
  void Prepare(int16_t bitsPerPixel) {
    state_.Settings.ImageWidth = 3;
    state_.Settings.ImageHeight = 2;
    state_.Settings.BitsPerPixel = bitsPerPixel;
    PrepareBitmapInfo(state_);
    frame_.assign(static_cast<size_t>(DibRowBytes(3, bitsPerPixel) * 2), 0);
  }
  // The frame buffer filled with one level.
  const uint8_t* Frame(uint8_t level) {
    frame_.assign(frame_.size(), level);
    return frame_.data();
  }
  int Keep(const uint8_t* bits, int width = 3, int height = 2) {
    return kept_.Keep(state_.DisplayBitmap, bits, width, height);
  }
  static QRgb Grey(int level) { return qRgb(level, level, level); }

  ProgramState state_;
  std::vector<uint8_t> frame_;
  KeptDib kept_;
};

TEST_F(KeptDibTest, BeforeTheFirstFrameThereIsNothingToPaintOrSave) {
  EXPECT_TRUE(kept_.View().Empty());
  EXPECT_TRUE(kept_.Picture().Image.isNull());
}

// The board writes its next frame into the same buffer: the kept one must not follow.
TEST_F(KeptDibTest, KeepsACopyThatTheBuffersNextFrameLeavesAlone) {
  for (const int16_t bitsPerPixel : {int16_t{8}, int16_t{24}}) {
    SCOPED_TRACE(bitsPerPixel);
    Prepare(bitsPerPixel);
    ASSERT_EQ(Keep(Frame(10)), 2);
    Frame(99);
    EXPECT_EQ(kept_.View().Bits[0], 10);
    EXPECT_NE(kept_.View().Bits, frame_.data());
    EXPECT_EQ(kept_.Picture().Image.size(), QSize(3, 2));
    EXPECT_EQ(kept_.Picture().Image.pixel(2, 1), Grey(10));
    EXPECT_EQ(kept_.Picture().Grey, bitsPerPixel == 8);
  }
}

// The picture is converted on demand: one asked for after a newer frame is that frame's.
TEST_F(KeptDibTest, ThePictureIsAlwaysTheLastFrameKept) {
  Prepare(8);
  Keep(Frame(10));
  EXPECT_EQ(kept_.Picture().Image.pixel(0, 0), Grey(10));
  Keep(Frame(20));
  Keep(Frame(30));
  EXPECT_EQ(kept_.Picture().Image.pixel(0, 0), Grey(30));
  EXPECT_EQ(kept_.View().Bits[0], 30);
}

// A snapshot shares the picture it copied; the next frame must not change it.
TEST_F(KeptDibTest, ACopyOfThePictureStaysAsItWas) {
  Prepare(24);
  Keep(Frame(10));
  const KeptPicture snapshot = kept_.Picture();
  Keep(Frame(20));
  EXPECT_EQ(kept_.Picture().Image.pixel(1, 1), Grey(20));
  EXPECT_EQ(snapshot.Image.pixel(1, 1), Grey(10));
}

TEST_F(KeptDibTest, APaintOfFewerPixelsKeepsThatPart) {
  Prepare(8);
  EXPECT_EQ(Keep(Frame(40), 2, 1), 1);
  EXPECT_EQ(kept_.Picture().Image.size(), QSize(2, 1));
  EXPECT_EQ(kept_.View().Extent.Width, 2);
  EXPECT_EQ(kept_.View().Extent.Height, 1);
}

TEST_F(KeptDibTest, AFailedKeepLeavesThePreviousFrame) {
  Prepare(8);
  Keep(Frame(10));
  EXPECT_EQ(Keep(nullptr), 0);
  EXPECT_EQ(Keep(Frame(20), 0, 2), 0);
  state_.DisplayBitmap.bmiHeader.biBitCount = 16;
  EXPECT_EQ(Keep(Frame(30)), 0);
  EXPECT_EQ(kept_.Picture().Image.pixel(0, 0), Grey(10));
  EXPECT_EQ(kept_.View().Bits[0], 10);
}

}  // namespace
