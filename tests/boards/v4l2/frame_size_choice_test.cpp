// The frame size a picture is captured from: the smallest the device offers that covers
// the picture across and down, else the largest it offers, else the picture's own size;
// ranges worked out on their steps.
#include "boards/v4l2/frame_size_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the table: what the device offers, as discrete sizes plus an optional range, the
// picture's size, and the size Choose must answer.
struct SizeCase {
  const char* Name;
  FrameSizes Offered;
  FrameSize Asked;
  FrameSize Expected;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.Name; }
};

// Four discrete sizes listed smallest first, and no range.
const FrameSizes kWebcam{{{160, 120}, {320, 240}, {640, 480}, {1280, 720}}, std::nullopt};
// An analogue card's scaler: any even width up to 720, any line count up to 576.
const FrameSizes kCardScaler{{}, FrameSizeRange{{16, 8}, {720, 576}, 2, 1}};
// Widths 100, 164, ... 996: the largest lies short of the range's end.
const FrameSizes kOffGrid{{}, FrameSizeRange{{100, 60}, {1000, 600}, 64, 60}};

// Choose is a free function, so the fixture holds no state; each case stands alone.
class FrameSizeChoiceTest : public ::testing::TestWithParam<SizeCase> {};

// Width and height are checked one by one, so a failure names the side that differs.
TEST_P(FrameSizeChoiceTest, TakesTheSmallestCoveringSize) {
  const SizeCase& c = GetParam();
  // Choose sees only the offers and the asked size.
  const FrameSize chosen = frame_size_choice::Choose(c.Offered, c.Asked);
  EXPECT_EQ(chosen.Width, c.Expected.Width);
  EXPECT_EQ(chosen.Height, c.Expected.Height);
}

// On a range, each side rounds up from its smallest on its step. For the card scaler, 333 gives 16
// + 2 x 159 = 334. On the off-grid range, 165 by 61 gives 100 + 64 x 2 = 228 by 60 + 60 x 1 = 120,
// and 990 gives 100 + 64 x 14 = 996, its last step. 997 lies past 996, so nothing covers it and
// the largest is taken. With a range of 16 to 320 on steps of 16, 300 by 200 gives 304 by 208,
// which is smaller in area than the discrete 640 x 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSizeChoiceTest,
    ::testing::Values(SizeCase{"ExactSize", kWebcam, {640, 480}, {640, 480}},
                      // One field of 320 x 240 needs both fields' 480 lines: the nearer 320 x 240
                      // would be scaled up.
                      SizeCase{"FieldNeedsBothFieldsLines", kWebcam, {320, 480}, {640, 480}},
                      SizeCase{"PalPictureFromHd", kWebcam, {720, 576}, {1280, 720}},
                      SizeCase{"WiderThanEveryButTheLargest", kWebcam, {641, 100}, {1280, 720}},
                      SizeCase{"SmallerThanEvery", kWebcam, {16, 16}, {160, 120}},
                      SizeCase{"NoneCoversTakesTheLargest", kWebcam, {1920, 1080}, {1280, 720}},
                      SizeCase{"SmallestByAreaNotByOrder",
                               {{{1920, 1080}, {1280, 720}, {800, 600}}, std::nullopt},
                               {768, 576},
                               {800, 600}},
                      // 800 x 400 is wide enough but short, 640 x 720 high enough but narrow.
                      SizeCase{"CoveringOneSideIsNotCovering",
                               {{{800, 400}, {640, 720}}, std::nullopt},
                               {700, 500},
                               {640, 720}},
                      SizeCase{"LargestByAreaNotByWidth",
                               {{{1024, 200}, {800, 600}}, std::nullopt},
                               {2000, 2000},
                               {800, 600}},
                      SizeCase{"EqualAreasTakeTheFirstListed",
                               {{{480, 640}, {640, 480}}, std::nullopt},
                               {400, 400},
                               {480, 640}},
                      SizeCase{"NothingListedAsksThePicturesSize", {}, {768, 576}, {768, 576}},
                      SizeCase{"RangeRoundsUpToItsSteps", kCardScaler, {333, 201}, {334, 201}},
                      SizeCase{"RangeBelowItsSmallest", kCardScaler, {4, 4}, {16, 8}},
                      SizeCase{"RangeTooSmallTakesItsLargest", kCardScaler, {768, 576}, {720, 576}},
                      SizeCase{"RangeStepsFromItsSmallest", kOffGrid, {165, 61}, {228, 120}},
                      SizeCase{"RangeLastStepCovers", kOffGrid, {990, 600}, {996, 600}},
                      SizeCase{"RangeEndOffItsStepsDoesNotCover", kOffGrid, {997, 600}, {996, 600}},
                      SizeCase{"ContinuousRange",
                               {{}, FrameSizeRange{{1, 1}, {4096, 2160}, 1, 1}},
                               {767, 575},
                               {767, 575}},
                      SizeCase{"StepOfZeroIsOneSize",
                               {{}, FrameSizeRange{{640, 480}, {1280, 720}, 0, 0}},
                               {320, 240},
                               {640, 480}},
                      SizeCase{"BackwardsRangeIsNoRange",
                               {{}, FrameSizeRange{{1280, 720}, {640, 480}, 16, 8}},
                               {320, 240},
                               {320, 240}},
                      SizeCase{"RangeBeatsALargerDiscreteSize",
                               {{{640, 480}}, FrameSizeRange{{16, 16}, {320, 240}, 16, 16}},
                               {300, 200},
                               {304, 208}},
                      SizeCase{"DiscreteSizeCoversWhereTheRangeCannot",
                               {{{640, 480}}, FrameSizeRange{{16, 16}, {320, 240}, 16, 16}},
                               {400, 300},
                               {640, 480}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
