#include "display/live_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/program_state.h"
#include "display/frame_display.h"

namespace {

class LivePicturesTest : public testing::Test {
 protected:
  LivePicturesTest() {
    state.Settings.ImageWidth = 3;
    state.Settings.ImageHeight = 2;
    state.Settings.BitsPerPixel = 8;
    PrepareBitmapInfo(state);
  }
  // A 3 x 2 grey frame of one level (rows padded to 4 bytes).
  const uint8_t* Frame(uint8_t level) {
    frame.assign(8, level);
    return frame.data();
  }
  static QRgb Grey(int level) { return qRgb(level, level, level); }

  ProgramState state;
  std::vector<uint8_t> frame;
  LivePictures pictures;
  const DisplayBitmapInfo& info = state.DisplayBitmap;
};

TEST_F(LivePicturesTest, TheKeptPaintAfterAScreenPaintKeepsThatFrame) {
  EXPECT_EQ(pictures.DrawOnScreen(info, Frame(10), 3, 2), 2);
  EXPECT_TRUE(pictures.Kept().Image.isNull()) << "the screen paint keeps nothing";
  EXPECT_EQ(pictures.DrawIntoKept(info, frame.data(), 3, 2), 2);
  EXPECT_EQ(pictures.Kept().Image.pixel(2, 1), Grey(10));
  EXPECT_TRUE(pictures.Kept().Grey);

  pictures.DrawOnScreen(info, Frame(20), 3, 2);
  EXPECT_EQ(pictures.Kept().Image.pixel(2, 1), Grey(10)) << "until the next kept paint";
  EXPECT_EQ(pictures.Screen().Image.pixel(2, 1), Grey(20));
  pictures.DrawIntoKept(info, frame.data(), 3, 2);
  EXPECT_EQ(pictures.Kept().Image.pixel(2, 1), Grey(20));
}

TEST_F(LivePicturesTest, AKeptPaintOfAnotherFrameOrSizeDrawsItAfresh) {
  pictures.DrawOnScreen(info, Frame(10), 3, 2);
  std::vector<uint8_t> other(8, 30);
  pictures.DrawIntoKept(info, other.data(), 3, 2);
  EXPECT_EQ(pictures.Kept().Image.pixel(0, 0), Grey(30));

  pictures.DrawOnScreen(info, Frame(40), 3, 2);
  EXPECT_EQ(pictures.DrawIntoKept(info, frame.data(), 2, 1), 1);
  EXPECT_EQ(pictures.Kept().Image.size(), QSize(2, 1));
}

TEST_F(LivePicturesTest, AKeptPaintWithoutAScreenPaintBeforeItDrawsTheFrame) {
  pictures.DrawOnScreen(info, Frame(10), 3, 2);
  pictures.DrawIntoKept(info, frame.data(), 3, 2);
  Frame(50);  // same buffer, new contents, no screen paint in between
  pictures.DrawIntoKept(info, frame.data(), 3, 2);
  EXPECT_EQ(pictures.Kept().Image.pixel(0, 0), Grey(50));
}

TEST_F(LivePicturesTest, AFailedScreenPaintLeavesNothingToTakeOver) {
  pictures.DrawOnScreen(info, Frame(10), 3, 2);
  pictures.DrawIntoKept(info, frame.data(), 3, 2);
  EXPECT_EQ(pictures.DrawOnScreen(info, nullptr, 3, 2), 0);
  EXPECT_EQ(pictures.DrawIntoKept(info, nullptr, 3, 2), 0);
  EXPECT_EQ(pictures.Kept().Image.pixel(0, 0), Grey(10));
}

}  // namespace
