/*
 * Tests LivePictures, which holds Screen, drawn by DrawOnScreen, and Kept, drawn by DrawIntoKept.
 * A kept paint right after a screen paint of the same frame yields that frame. A kept paint of
 * another buffer, another size or changed contents draws afresh, and failed paints leave Kept as
 * it was. Every frame is 3 x 2 grey of one level.
 */
#include "display/live_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/program_state.h"
#include "display/frame_display.h"

namespace {

class LivePicturesTest : public testing::Test {
 protected:
  LivePicturesTest() {
    state_.Settings.ImageWidth = 3;
    state_.Settings.ImageHeight = 2;
    state_.Settings.BitsPerPixel = 8;
    PrepareBitmapInfo(state_);
  }
  // A 3 x 2 grey frame of one level (rows padded to 4 bytes).
  const uint8_t* Frame(uint8_t level) {
    frame_.assign(8, level);
    return frame_.data();
  }
  static QRgb Grey(int level) { return qRgb(level, level, level); }

  ProgramState state_;
  std::vector<uint8_t> frame_;
  LivePictures pictures_;
  // Declared after state_, so it binds to an already built member.
  const DisplayBitmapInfo& info_ = state_.DisplayBitmap;
};

TEST_F(LivePicturesTest, TheKeptPaintAfterAScreenPaintKeepsThatFrame) {
  EXPECT_EQ(pictures_.DrawOnScreen(info_, Frame(10), 3, 2), 2);
  EXPECT_TRUE(pictures_.Kept().Image.isNull()) << "the screen paint keeps nothing";
  EXPECT_EQ(pictures_.DrawIntoKept(info_, frame_.data(), 3, 2), 2);
  EXPECT_EQ(pictures_.Kept().Image.pixel(2, 1), Grey(10));
  EXPECT_TRUE(pictures_.Kept().Grey);

  pictures_.DrawOnScreen(info_, Frame(20), 3, 2);
  EXPECT_EQ(pictures_.Kept().Image.pixel(2, 1), Grey(10)) << "until the next kept paint";
  EXPECT_EQ(pictures_.Screen().Image.pixel(2, 1), Grey(20));
  pictures_.DrawIntoKept(info_, frame_.data(), 3, 2);
  EXPECT_EQ(pictures_.Kept().Image.pixel(2, 1), Grey(20));
}

TEST_F(LivePicturesTest, AKeptPaintOfAnotherFrameOrSizeDrawsItAfresh) {
  pictures_.DrawOnScreen(info_, Frame(10), 3, 2);
  std::vector<uint8_t> other(8, 30);
  pictures_.DrawIntoKept(info_, other.data(), 3, 2);
  EXPECT_EQ(pictures_.Kept().Image.pixel(0, 0), Grey(30));

  pictures_.DrawOnScreen(info_, Frame(40), 3, 2);
  // A 2 x 1 kept paint returns 1 line and resizes Kept, even right after a 3 x 2 screen paint of
  // the same buffer.
  EXPECT_EQ(pictures_.DrawIntoKept(info_, frame_.data(), 2, 1), 1);
  EXPECT_EQ(pictures_.Kept().Image.size(), QSize(2, 1));
}

TEST_F(LivePicturesTest, AKeptPaintWithoutAScreenPaintBeforeItDrawsTheFrame) {
  pictures_.DrawOnScreen(info_, Frame(10), 3, 2);
  pictures_.DrawIntoKept(info_, frame_.data(), 3, 2);
  Frame(50);  // same buffer, new contents, no screen paint in between
  // The buffer address is the same as before, yet level 50 must show, so a matching address alone
  // does not count as the same frame.
  pictures_.DrawIntoKept(info_, frame_.data(), 3, 2);
  EXPECT_EQ(pictures_.Kept().Image.pixel(0, 0), Grey(50));
}

TEST_F(LivePicturesTest, AFailedScreenPaintLeavesNothingToTakeOver) {
  pictures_.DrawOnScreen(info_, Frame(10), 3, 2);
  pictures_.DrawIntoKept(info_, frame_.data(), 3, 2);
  // After a null screen paint, the kept paint also returns 0 and leaves the level-10 picture.
  EXPECT_EQ(pictures_.DrawOnScreen(info_, nullptr, 3, 2), 0);
  EXPECT_EQ(pictures_.DrawIntoKept(info_, nullptr, 3, 2), 0);
  EXPECT_EQ(pictures_.Kept().Image.pixel(0, 0), Grey(10));
}

}  // namespace
