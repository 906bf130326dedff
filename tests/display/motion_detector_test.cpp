// The motion detector on small made-up frames in the picture buffer's layout, and the
// hold that keeps a window's mark a second after the motion.
#include "display/motion_detector.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/dib_frame.h"
#include "display/motion_hold.h"

namespace {

// One row of the table below: a picture's cell count, a sensitivity, and how many cells
// RequiredCells must report as needed. The rows show that a higher sensitivity needs fewer cells
// (6480 cells need 130 at 1, 13 at 50, 4 at 100). Sensitivity 0 gives the same answer as 1, and
// 101 the same as 100. A small picture never needs fewer than 4 (10 cells at 1 still need 4), and
// 100000 cells at 100 need 20.
struct RequiredCase {
  int Cells;
  int Sensitivity;
  int Required;
};

TEST(MotionDetectorTest, SensitivityMapsToAShareOfTheCells) {
  const RequiredCase cases[] = {
      {6480, 1, 130}, {6480, 50, 13},    {6480, 100, 4}, {6480, 0, 130},
      {6480, 101, 4}, {100000, 100, 20}, {10, 1, 4},
  };
  for (const RequiredCase& c : cases)
    EXPECT_EQ(MotionDetector::RequiredCells(c.Cells, c.Sensitivity), c.Required)
        << c.Cells << " cells at " << c.Sensitivity;
}

// A dark picture `width` x `height` with a bright square of `side` pixels at `x`, `y` from the
// top left, its rows' padding filled with `padding`.
std::vector<uint8_t> Picture(int width, int height, int bitCount, int x, int y, int side,
                             uint8_t padding) {
  // The stored row holds more bytes than width * bytesPerPixel when the row is padded; the loop at
  // 40 fills only those extra bytes with `padding`.
  const auto rowBytes = static_cast<size_t>(DibRowBytes(width, bitCount));
  const int bytesPerPixel = bitCount / 8;
  // Every byte starts dark at 20; the square's bytes are set to 230 below.
  std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height), 20);
  for (int row = 0; row < height; ++row) {
    // Rows are stored bottom-up, so picture row 0, counted from the top as `y` is, is the last
    // stored row: with height 96 it starts at 95 * rowBytes.
    uint8_t* line = bits.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
    for (size_t i = static_cast<size_t>(width * bytesPerPixel); i < rowBytes; ++i)
      line[i] = padding;
    if (row < y || row >= y + side) continue;
    // The columns are clamped to 0..width, so a square reaching past the right edge is cut at the
    // edge instead of being written into the padding.
    for (int column = std::max(x, 0); column < std::min(x + side, width); ++column)
      for (int b = 0; b < bytesPerPixel; ++b) line[column * bytesPerPixel + b] = 230;
  }
  return bits;
}

struct SquareCase {
  const char* Name;
  int Width;
  int BitCount;
  int Side;
  bool Moves;
  bool Motion;
};

class MotionDetectorSquareTest : public testing::TestWithParam<SquareCase> {};

// The picture's width leaves a partial cell and padding; the padding changes every frame,
// which is no picture and no motion.
TEST_P(MotionDetectorSquareTest, SeesASquareMoveAndNothingElse) {
  const SquareCase& c = GetParam();
  constexpr int kHeight = 96;
  MotionDetector detector(c.Width, kHeight, c.BitCount, MotionDetector::kMostSensitivity);
  bool motion = false;
  // For frames 0 to 19 the square stays at x = 0. From frame 20 it moves 4 pixels a frame, up to x
  // = 76 at frame 39. The padding byte frame * 97, cut to eight bits, differs from one frame to
  // the next: 0, 97, 194, 35 and so on.
  for (int frame = 0; frame < 40; ++frame) {
    const int x = c.Moves && frame >= 20 ? 4 * (frame - 20) : 0;
    const std::vector<uint8_t> bits =
        Picture(c.Width, kHeight, c.BitCount, x, 30, c.Side, static_cast<uint8_t>(frame * 97));
    const bool seen = detector.Detect(bits.data());
    // Each still frame must report nothing, including the first one, which has no earlier frame to
    // compare with.
    if (frame < 20) {
      EXPECT_FALSE(seen) << "frame " << frame;
    }
    motion = motion || seen;
  }
  EXPECT_EQ(motion, c.Motion);
}

// ColourStill uses width 127 rather than 126, so the rows hold a different amount of padding.
// TooSmallToCount moves a 4-pixel square, which must not reach the required share even at the most
// sensitive setting.
INSTANTIATE_TEST_SUITE_P(Squares, MotionDetectorSquareTest,
                         testing::Values(SquareCase{"GreyMoving", 126, 8, 24, true, true},
                                         SquareCase{"ColourMoving", 126, 24, 24, true, true},
                                         SquareCase{"GreyStill", 126, 8, 24, false, false},
                                         SquareCase{"ColourStill", 127, 24, 24, false, false},
                                         SquareCase{"TooSmallToCount", 126, 8, 4, true, false}),
                         [](const testing::TestParamInfo<SquareCase>& info) {
                           return info.param.Name;
                         });

TEST(MotionDetectorTest, APictureSmallerThanACellNeverMoves) {
  MotionDetector detector(7, 7, 8);
  // Each row of 7 one-byte pixels is stored in 8 bytes. The whole buffer flips between 0 and 255
  // every frame, yet no motion may be reported, because the picture holds no whole cell.
  std::vector<uint8_t> bits(8 * 7, 0);
  for (int frame = 0; frame < 30; ++frame) {
    std::fill(bits.begin(), bits.end(), static_cast<uint8_t>(frame % 2 ? 255 : 0));
    EXPECT_FALSE(detector.Detect(bits.data()));
  }
  EXPECT_EQ(detector.CellCount(), 0);
}

// Note(true, t) keeps the mark shown until t + 1 s, and a later motion moves that point on. The
// last motion, at 500 ms, therefore gives 1500 ms. Note(false) does not shorten the hold. Shown is
// true strictly before Until, so 1499 ms is shown and 1500 ms is not.
TEST(MotionHoldTest, ShowsAtOnceAndForASecondAfterTheLastMotion) {
  using namespace std::chrono_literals;
  const MotionHold::Clock::time_point start{10s};
  MotionHold hold;
  EXPECT_FALSE(hold.Shown(start));
  hold.Note(false, start);
  EXPECT_FALSE(hold.Shown(start));
  hold.Note(true, start + 100ms);
  EXPECT_TRUE(hold.Shown(start + 100ms));
  hold.Note(true, start + 500ms);
  hold.Note(false, start + 600ms);
  EXPECT_TRUE(hold.Shown(start + 1499ms));
  EXPECT_FALSE(hold.Shown(start + 1500ms));
  EXPECT_EQ(hold.Until(), start + 1500ms);
}

}  // namespace
