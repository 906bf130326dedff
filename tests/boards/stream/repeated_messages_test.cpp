#include "boards/stream/repeated_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = RepeatedMessages::Clock;
using std::chrono::milliseconds;

const char kDecoderA = 'a';
const char kDecoderB = 'b';

// One step: a message arriving, or a settling, `At` milliseconds in.
struct Step {
  int At;
  const void* Source = nullptr;
  const char* Format = nullptr;
  const char* Line = nullptr;
  // What is written.
  std::string Written;
};

struct RepeatCase {
  const char* Name;
  std::vector<Step> Steps;
  // Written when the sources go, last.
  std::string Forgotten;
  friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.Name; }
};

class RepeatedMessagesTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedMessagesTest, WritesAMessageOnceAndCountsItsRepeats) {
  RepeatedMessages repeats;
  const Clock::time_point start{};
  for (const Step& step : GetParam().Steps) {
    const Clock::time_point now = start + milliseconds(step.At);
    const std::string written =
        step.Line ? repeats.Arrive(step.Source, step.Format, step.Line, now) : repeats.Settle(now);
    EXPECT_EQ(written, step.Written) << "at " << step.At << " ms";
  }
  EXPECT_EQ(repeats.Forget(&kDecoderA) + repeats.Forget(&kDecoderB), GetParam().Forgotten);
}

const char* kError = "error y=%d x=%d\n";
const char* kCount = "error count: %d\n";

// 250 bad pictures, one every 40 ms, from 0 to 9960 ms, and a settling at `end`.
std::vector<Step> BadPictures(int end) {
  std::vector<Step> steps;
  for (int n = 0; n < 250; ++n)
    steps.push_back({n * 40, &kDecoderA, kError,
                     n % 2 ? "[mjpeg] error y=3 x=1\n" : "[mjpeg] error y=7 x=2\n",
                     n == 0 ? "[mjpeg] error y=7 x=2\n" : ""});
  steps.push_back(
      {end, nullptr, nullptr, nullptr, end >= 10'000 ? "… 249 more: [mjpeg] error y=3 x=1\n" : ""});
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RepeatedMessagesTest,
    ::testing::Values(RepeatCase{"OnceThenTheCountAfterThePeriod", BadPictures(10'000), ""},
                      RepeatCase{"TheCountWhenTheSourceGoesBeforeThePeriodEnds", BadPictures(9'990),
                                 "… 249 more: [mjpeg] error y=3 x=1\n"},
                      RepeatCase{"EachPeriodItsCountWhileTheRepeatsGoOn",
                                 {{0, &kDecoderA, kError, "e 1\n", "e 1\n"},
                                  {5'000, &kDecoderA, kError, "e 2\n", ""},
                                  {10'000, &kDecoderA, kError, "e 3\n", "… 1 more: e 2\n"},
                                  {15'000, &kDecoderA, kError, "e 4\n", ""},
                                  {20'000, nullptr, nullptr, nullptr, "… 2 more: e 4\n"}},
                                 ""},
                      RepeatCase{"WrittenAfreshAfterAQuietPeriod",
                                 {{0, &kDecoderA, kError, "e 1\n", "e 1\n"},
                                  {10'000, nullptr, nullptr, nullptr, ""},
                                  {10'001, &kDecoderA, kError, "e 2\n", "e 2\n"}},
                                 ""},
                      RepeatCase{"OtherWordingsAndOtherSourcesAreMessagesOfTheirOwn",
                                 {{0, &kDecoderA, kError, "a 1\n", "a 1\n"},
                                  {1, &kDecoderA, kCount, "c 1\n", "c 1\n"},
                                  {2, &kDecoderB, kError, "b 1\n", "b 1\n"},
                                  {3, &kDecoderA, kError, "a 2\n", ""},
                                  {4, &kDecoderB, kError, "b 2\n", ""},
                                  {5, &kDecoderB, kError, "b 3\n", ""}},
                                 "… 1 more: a 2\n… 2 more: b 3\n"},
                      RepeatCase{"MessagesPassedOnWholeAreToldByTheirWords",
                                 {{0, &kDecoderA, "%s", "refused\n", "refused\n"},
                                  {1, &kDecoderA, "%s", "timed out\n", "timed out\n"},
                                  {2, &kDecoderA, "%s", "refused\n", ""}},
                                 "… 1 more: refused\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
