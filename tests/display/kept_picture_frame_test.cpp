/*
 * Tests DrawFrame, which converts one bitmap frame into a KeptPicture: a 32-bit QImage plus a flag
 * set for grey sources. The fixture prepares the header from the settings and a buffer of padded
 * rows filled with 0x40, which Draw passes on. The tests cover the returned line count and reuse
 * of the image's storage while the size holds. They also check that copies keep their own pixels
 * and that failed draws leave the picture as it was.
 */
#include "display/kept_picture_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/program_state.h"
#include "display/frame_display.h"
#include "display/picture_window.h"

namespace {

class KeptPictureFrameTest : public testing::Test {
 protected:
  void Prepare(int width, int height, int bits) {
    state_.Settings.ImageWidth = width;
    state_.Settings.ImageHeight = height;
    state_.Settings.BitsPerPixel = static_cast<int16_t>(bits);
    PrepareBitmapInfo(state_);
    // 7 colour pixels take 21 bytes, padded to 24, so 3 rows need 72 bytes.
    frame_.assign(static_cast<size_t>(height * ((width * bits / 8 + 3) / 4 * 4)), 0x40);
  }
  int Draw(int width, int height, const uint8_t* bits) {
    return DrawFrame(picture_, state_.DisplayBitmap, bits, width, height);
  }

  ProgramState state_;
  std::vector<uint8_t> frame_;
  KeptPicture picture_;
};

TEST_F(KeptPictureFrameTest, KeepsA32BitPictureOfTheFrameAndItsDepth) {
  Prepare(7, 3, 24);
  EXPECT_EQ(Draw(7, 3, frame_.data()), 3);
  EXPECT_EQ(picture_.Image.size(), QSize(7, 3));
  EXPECT_EQ(picture_.Image.format(), QImage::Format_RGB32);
  EXPECT_EQ(picture_.Image.pixel(6, 2), 0xff404040u);
  EXPECT_FALSE(picture_.Grey);

  Prepare(7, 3, 8);
  Draw(7, 3, frame_.data());
  EXPECT_TRUE(picture_.Grey);
}

TEST_F(KeptPictureFrameTest, ReusesThePictureUntilTheSizeChanges) {
  Prepare(9, 5, 8);
  Draw(9, 5, frame_.data());
  const uchar* pixels = picture_.Image.constBits();
  Draw(9, 5, frame_.data());
  // The same size reuses the same pixel storage.
  EXPECT_EQ(picture_.Image.constBits(), pixels);
  Prepare(10, 5, 8);
  Draw(10, 5, frame_.data());
  EXPECT_EQ(picture_.Image.size(), QSize(10, 5));
}

TEST_F(KeptPictureFrameTest, ACopyTakenOfThePictureKeepsItsPixels) {
  Prepare(4, 2, 8);
  Draw(4, 2, frame_.data());
  // QImage copies share their pixels implicitly, so the redraw must not write through into this
  // snapshot.
  const QImage snapshot = picture_.Image;
  frame_.assign(frame_.size(), 0x90);
  Draw(4, 2, frame_.data());
  EXPECT_EQ(snapshot.pixel(0, 0), 0xff404040u);
  EXPECT_EQ(picture_.Image.pixel(0, 0), 0xff909090u);
}

TEST_F(KeptPictureFrameTest, APaintThatCannotDrawCopiesNoLinesAndKeepsThePicture) {
  Prepare(4, 4, 8);
  Draw(4, 4, frame_.data());
  const QImage before = picture_.Image;
  // Null bits or a zero width return 0 lines and leave the picture as it was.
  EXPECT_EQ(Draw(4, 4, nullptr), 0);
  EXPECT_EQ(Draw(0, 4, frame_.data()), 0);
  EXPECT_EQ(picture_.Image, before);
}

}  // namespace
