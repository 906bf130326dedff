#include "core/frame_rate_meter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;

struct FrameRateCase {
  const char* Name;
  std::vector<int> ShownAtMs;  // frame times, milliseconds from a start
  int NowMs;
  double FramesPerSecond;
  int LastPassMs;
  friend void PrintTo(const FrameRateCase& c, std::ostream* os) { *os << c.Name; }
};

class FrameRateTable : public testing::TestWithParam<FrameRateCase> {};

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, FrameRateTable,
    testing::Values(
        FrameRateCase{"NoFrames", {}, 1000, 0.0, 0}, FrameRateCase{"OneFrame", {100}, 1000, 0.0, 0},
        FrameRateCase{"TwoFrames40msApart", {100, 140}, 150, 25.0, 40},
        FrameRateCase{"SteadyTenPerSecond", {0, 100, 200, 300, 400, 500}, 500, 10.0, 100},
        // Only the frames of the last 2 s count: those at 0 and 500 ms have left.
        FrameRateCase{"OldFramesLeaveTheSpan", {0, 500, 2100, 2200, 2300}, 2600, 10.0, 100},
        // A slowing loop: the figure is the mean pace, the pass the latest one.
        FrameRateCase{"SlowingDown", {0, 100, 200, 500}, 600, 6.0, 300},
        // A stopped display: once 2 s have gone by no frame is left to count.
        FrameRateCase{"StoppedTwoSecondsAgo", {0, 100, 200}, 2200, 0.0, 100},
        FrameRateCase{"SameInstant", {300, 300}, 400, 0.0, 0}),
    [](const testing::TestParamInfo<FrameRateCase>& info) { return info.param.Name; });

TEST_P(FrameRateTable, FramesPerSecondOverTheLastTwoSecondsAndTheLastPass) {
  const FrameRateCase& c = GetParam();
  const FrameRateMeter::Clock::time_point start{std::chrono::hours(1)};
  FrameRateMeter meter;
  for (const int at : c.ShownAtMs) meter.Record(start + milliseconds(at));
  EXPECT_DOUBLE_EQ(meter.FramesPerSecond(start + milliseconds(c.NowMs)), c.FramesPerSecond);
  EXPECT_EQ(meter.LastPass(), milliseconds(c.LastPassMs));
}

// More frames in the span than the ring holds: the figure comes from those it holds.
TEST(FrameRateMeter, AFasterPaceThanTheRingHoldsIsStillMeasured) {
  const FrameRateMeter::Clock::time_point start{};
  FrameRateMeter meter;
  const long frames = FrameRateMeter::kCapacity * 3;
  for (long i = 0; i < frames; ++i) meter.Record(start + milliseconds(i));
  EXPECT_DOUBLE_EQ(meter.FramesPerSecond(start + milliseconds(frames)), 1000.0);
  EXPECT_EQ(meter.LastPass(), milliseconds(1));
}

}  // namespace
