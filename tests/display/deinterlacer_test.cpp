// What each deinterlacing method makes of a small woven frame in the picture buffer's
// layout: bottom-up rows padded to 4 bytes, grey or blue-green-red.
#include "display/deinterlacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/dib_frame.h"

namespace {

// A picture `width` pixels wide given top row first, one value per byte of each row's
// pixels, laid out bottom-up with its padding filled with `padding`.
std::vector<uint8_t> Dib(const std::vector<std::vector<int>>& topDown, int width, int bitCount,
                         uint8_t padding = 0xEE) {
  const auto rowBytes = static_cast<size_t>(DibRowBytes(width, bitCount));
  std::vector<uint8_t> bits(rowBytes * topDown.size(), padding);
  for (size_t r = 0; r < topDown.size(); ++r)
    for (size_t i = 0; i < topDown[r].size(); ++i)
      bits[(topDown.size() - 1 - r) * rowBytes + i] = static_cast<uint8_t>(topDown[r][i]);
  return bits;
}

// The pixel bytes of each row, top first, as text.
std::string Rows(const uint8_t* bits, int width, int height, int bitCount) {
  const auto rowBytes = static_cast<size_t>(DibRowBytes(width, bitCount));
  std::string text;
  for (int r = height - 1; r >= 0; --r) {
    for (int i = 0; i < width * bitCount / 8; ++i)
      text += std::to_string(bits[static_cast<size_t>(r) * rowBytes + i]) + " ";
    text += "| ";
  }
  return text;
}

struct MethodCase {
  const char* Name;
  DeinterlaceMethod Method;
  int BitCount;
  std::string Expected;
  friend void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.Name; }
};

class DeinterlacerMethodTest : public testing::TestWithParam<MethodCase> {};

// Five rows, the odd ones (a later moment) far off their neighbours: a comb. Grey rows are
// 3 pixels wide, colour rows 1 pixel; either way 3 bytes and a byte of padding.
TEST_P(DeinterlacerMethodTest, MakesTheExpectedPictureAndLeavesTheWovenFrameAlone) {
  const MethodCase& c = GetParam();
  const int width = c.BitCount == 8 ? 3 : 1;
  const std::vector<std::vector<int>> topDown = {
      {100, 100, 100}, {0, 200, 0}, {104, 100, 100}, {0, 200, 0}, {108, 100, 100}};
  const std::vector<uint8_t> woven = Dib(topDown, width, c.BitCount);
  const std::vector<uint8_t> before = woven;
  Deinterlacer deinterlacer(c.Method, width, 5, c.BitCount);
  const uint8_t* shown = deinterlacer.Deinterlace(woven.data());
  EXPECT_EQ(Rows(shown, width, 5, c.BitCount), c.Expected);
  EXPECT_EQ(woven, before);
  EXPECT_EQ(shown == woven.data(), c.Method == DeinterlaceMethod::Off);
}

const std::string kWoven = "100 100 100 | 0 200 0 | 104 100 100 | 0 200 0 | 108 100 100 | ";

INSTANTIATE_TEST_SUITE_P(
    Methods, DeinterlacerMethodTest,
    testing::Values(
        MethodCase{"OffGrey", DeinterlaceMethod::Off, 8, kWoven},
        MethodCase{"LineDoublingGrey", DeinterlaceMethod::LineDoubling, 8,
                   "100 100 100 | 100 100 100 | 104 100 100 | 104 100 100 | 108 100 100 | "},
        MethodCase{"LineDoublingColour", DeinterlaceMethod::LineDoubling, 24,
                   "100 100 100 | 100 100 100 | 104 100 100 | 104 100 100 | 108 100 100 | "},
        // 1-2-1 down each column; the top and bottom rows stand in for their missing
        // neighbour.
        MethodCase{"BlendGrey", DeinterlaceMethod::Blend, 8,
                   "75 125 75 | 51 150 50 | 52 150 50 | 53 150 50 | 81 125 75 | "},
        // A first frame has no previous one: every odd row is made up from its neighbours.
        MethodCase{"MotionAdaptiveFirstFrameColour", DeinterlaceMethod::MotionAdaptive, 24,
                   "100 100 100 | 102 100 100 | 104 100 100 | 106 100 100 | 108 100 100 | "}),
    [](const auto& info) { return std::string(info.param.Name); });

// From the second frame on, only what changed since the window's previous frame is made up
// from the even lines; the rest, fine detail on odd lines included, is kept as woven.
TEST(DeinterlacerTest, MotionAdaptiveKeepsStillPartsAndMakesUpWhatMoved) {
  const int width = 4;
  const std::vector<std::vector<int>> still = {
      {10, 10, 10, 10}, {250, 250, 250, 250}, {10, 10, 10, 10}, {250, 250, 250, 250}};
  std::vector<std::vector<int>> moved = still;
  moved[3][1] = 200;  // the odd line changed
  moved[2][2] = 60;   // the even line above the last odd line changed
  moved[1][3] = 255;  // a change within the noise
  Deinterlacer deinterlacer(DeinterlaceMethod::MotionAdaptive, width, 4, 8);
  const auto first = Dib(still, width, 8);
  deinterlacer.Deinterlace(first.data());
  const auto second = Dib(still, width, 8);
  EXPECT_EQ(Rows(deinterlacer.Deinterlace(second.data()), width, 4, 8),
            "10 10 10 10 | 250 250 250 250 | 10 10 10 10 | 250 250 250 250 | ");
  const auto third = Dib(moved, width, 8);
  // The changed even line is made up into both odd lines beside it. The last odd line
  // has no even line below: the one above stands in for it.
  EXPECT_EQ(Rows(deinterlacer.Deinterlace(third.data()), width, 4, 8),
            "10 10 10 10 | 250 250 35 255 | 10 10 60 10 | 250 10 60 250 | ");
}

TEST(DeinterlacerTest, APictureOfOneRowOrNoneIsShownAsItIs) {
  for (const int height : {0, 1}) {
    const std::vector<uint8_t> woven(4, 7);
    Deinterlacer deinterlacer(DeinterlaceMethod::MotionAdaptive, 3, height, 8);
    EXPECT_EQ(deinterlacer.Deinterlace(woven.data()), woven.data());
  }
}

}  // namespace
