// How vivid shows signal trouble in ENUMINPUT's status of the current input: its
// "Standard Signal Mode" control for TV and S-Video inputs, and the tuner's frequency for
// the TV input (off a channel there is only noise).
#include <gtest/gtest.h>

#include <memory>

#include "tests/vivid/analogue_setup.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/v4l2_names.h"
#include "tests/vivid/video_node.h"

namespace {

constexpr char kSignalMode[] = "Standard Signal Mode";
constexpr char kCurrentStandard[] = "Current Standard";

// Opens the last capture node for each test, and in tear-down sets the signal mode back to the
// current standard, whatever the test left.
class VividSignalFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto nodes = CaptureNodePaths();
    ASSERT_FALSE(nodes.empty());
    // The last board, so that a status left behind would not meet the other suites first.
    node_ = std::make_unique<VideoNode>(nodes.back());
  }
  void TearDown() override {
    // node_ is null when SetUp found no nodes, and then there is nothing to restore.
    if (node_) SetMenuControl(*node_, kSignalMode, kCurrentStandard);
  }
  uint32_t CurrentStatus() const {
    const auto input = node_->Input(node_->CurrentInput());
    // All ones when the current input cannot be read; the expected statuses are zero or single
    // bits, so it never matches one.
    return input ? input->status : ~0u;
  }

  std::unique_ptr<VideoNode> node_;
};

struct SignalCase {
  const char* Name;
  InputKind Kind;
  const char* Mode;
  uint32_t Status;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.Name; }
};

class VividSignalTest : public VividSignalFixture,
                        public ::testing::WithParamInterface<SignalCase> {};

TEST_P(VividSignalTest, SignalModeShowsInTheCurrentInputsStatus) {
  // The input is found by kind, so the case works whatever index the TV or S-Video input has on
  // this node.
  const auto input = FindInput(*node_, GetParam().Kind);
  ASSERT_TRUE(input.has_value());
  ASSERT_EQ(node_->SelectInput(*input), 0);
  ASSERT_TRUE(SetMenuControl(*node_, kSignalMode, GetParam().Mode));
  // Both sides go through InputStatusNames, so the expected status and the actual one are compared
  // in the same form.
  EXPECT_EQ(InputStatusNames(CurrentStatus()), InputStatusNames(GetParam().Status));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VividSignalTest,
    ::testing::Values(
        SignalCase{"TvNoSignal", InputKind::kTv, "No Signal", V4L2_IN_ST_NO_SIGNAL},
        SignalCase{"TvNoLock", InputKind::kTv, "No Lock", V4L2_IN_ST_NO_H_LOCK},
        SignalCase{"TvCurrentStandard", InputKind::kTv, kCurrentStandard, 0},
        SignalCase{"SVideoNoSignal", InputKind::kSVideo, "No Signal", V4L2_IN_ST_NO_SIGNAL},
        SignalCase{"SVideoNoLock", InputKind::kSVideo, "No Lock", V4L2_IN_ST_NO_H_LOCK},
        SignalCase{"SVideoCurrentStandard", InputKind::kSVideo, kCurrentStandard, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TuningCase {
  const char* Name;
  int OffsetSixteenthsMHz;  // from the channel at 175.25 MHz
  uint32_t Status;
  friend void PrintTo(const TuningCase& c, std::ostream* os) { *os << c.Name; }
};

class VividTuningTest : public VividSignalFixture,
                        public ::testing::WithParamInterface<TuningCase> {};

TEST_P(VividTuningTest, TunerFrequencyDecidesColourOrNoise) {
  const auto tv = FindInput(*node_, InputKind::kTv);
  ASSERT_TRUE(tv.has_value());
  ASSERT_EQ(node_->SelectInput(*tv), 0);
  // 175 * 16 + 4 = 2804 steps of 62.5 kHz, which is 175.25 MHz; the case offsets are in the same
  // sixteenths of a MHz.
  constexpr int kChannel = 175 * 16 + 4;  // 175.25 MHz in 62.5 kHz steps
  v4l2_frequency frequency{};
  frequency.type = V4L2_TUNER_ANALOG_TV;
  frequency.frequency = static_cast<uint32_t>(kChannel + GetParam().OffsetSixteenthsMHz);
  ASSERT_EQ(node_->Call(VIDIOC_S_FREQUENCY, frequency), 0);
  EXPECT_EQ(InputStatusNames(CurrentStatus()), InputStatusNames(GetParam().Status));
  // Retunes to the channel so that a later test on this node starts on it; the result is
  // unchecked, so this step cannot fail the test.
  frequency.frequency = kChannel;
  node_->Call(VIDIOC_S_FREQUENCY, frequency);
}

// Offsets of 8 and 48 are 8/16 = 0.5 MHz and 48/16 = 3 MHz off the channel.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, VividTuningTest,
    ::testing::Values(TuningCase{"OnTheChannel", 0, 0},
                      TuningCase{"HalfAMegahertzOff", 8, V4L2_IN_ST_COLOR_KILL},
                      TuningCase{"ThreeMegahertzOff", 48, V4L2_IN_ST_NO_H_LOCK}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
