// vivid refuses to switch input or standard, or to change the format, while buffers
// exist, streaming or not, as many USB grabbers do: a driver library must free the
// buffers, switch, and start again.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "tests/vivid/analogue_setup.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/mapped_stream.h"
#include "tests/vivid/video_node.h"

namespace {

// Uses the first capture node and looks up the index of its TV input and its S-Video input. The TV
// input is set to PAL full frame, so every test starts on a known input and standard.
class VividSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto nodes = CaptureNodePaths();
    ASSERT_FALSE(nodes.empty());
    node_ = std::make_unique<VideoNode>(nodes.front());
    const auto tv = FindInput(*node_, InputKind::kTv);
    const auto sVideo = FindInput(*node_, InputKind::kSVideo);
    ASSERT_TRUE(tv && sVideo);
    tv_ = *tv;
    sVideo_ = *sVideo;
    ASSERT_EQ(ConfigureAnalogue(*node_, tv_, V4L2_STD_PAL, PalFullFrame()), 0);
  }

  std::unique_ptr<VideoNode> node_;
  unsigned tv_ = 0;
  unsigned sVideo_ = 0;
};

// The point in a stream's life at which the busy checks run.
enum class Phase { kBuffersQueued, kStreaming, kStreamStopped };

struct PhaseCase {
  const char* Name;
  Phase At;
  friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.Name; }
};

class VividBusyTest : public VividSwitchTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(VividBusyTest, RefusesAnotherInputStandardOrFormatButAcceptsTheCurrentOnes) {
  MappedStream stream(*node_, 4);
  ASSERT_EQ(stream.Error(), 0);
  // Dequeuing one frame proves that streaming is live, and requeuing it keeps all four buffers
  // with the driver.
  if (GetParam().At != Phase::kBuffersQueued) {
    ASSERT_EQ(stream.Start(), 0);
    const auto frame = stream.Dequeue(5000);
    ASSERT_TRUE(frame.has_value()) << "no frame within 5 s";
    ASSERT_EQ(stream.Requeue(*frame), 0);
  }
  if (GetParam().At == Phase::kStreamStopped) {
    ASSERT_EQ(stream.Stop(), 0);
  }

  EXPECT_EQ(node_->SelectInput(sVideo_), EBUSY);
  // Asking for the current input again is accepted while the node is busy, and so is the current
  // standard below.
  EXPECT_EQ(node_->SelectInput(tv_), 0) << "the input already set";
  EXPECT_EQ(node_->CurrentInput(), tv_);
  EXPECT_EQ(node_->SetStandard(V4L2_STD_NTSC_M), EBUSY);
  EXPECT_EQ(node_->SetStandard(V4L2_STD_PAL), 0) << "the standard already set";
  int error = 0;
  // The 384 x 288 top-field YUYV format differs from the PAL full frame set in SetUp.
  node_->SetFormat(PixFormat(384, 288, V4L2_PIX_FMT_YUYV, V4L2_FIELD_TOP), &error);
  EXPECT_EQ(error, EBUSY);
}

INSTANTIATE_TEST_SUITE_P(Phases, VividBusyTest,
                         ::testing::Values(PhaseCase{"BuffersQueued", Phase::kBuffersQueued},
                                           PhaseCase{"Streaming", Phase::kStreaming},
                                           PhaseCase{"StreamStopped", Phase::kStreamStopped}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VividSwitchTest, SwitchesOnceTheBuffersAreFreedAndStreamsTheNewInput) {
  {
    // The inner scope destroys this stream, which stops it and frees its buffers before the
    // switch.
    MappedStream stream(*node_, 4);
    ASSERT_EQ(stream.Start(), 0);
    ASSERT_TRUE(stream.Dequeue(5000).has_value());
  }
  ASSERT_EQ(node_->SelectInput(sVideo_), 0);
  EXPECT_EQ(node_->CurrentInput(), sVideo_);
  MappedStream stream(*node_, 4);
  ASSERT_EQ(stream.Start(), 0);
  const auto frame = stream.Dequeue(5000);
  ASSERT_TRUE(frame.has_value());
  EXPECT_FALSE(frame->flags & V4L2_BUF_FLAG_ERROR);
  // The new stream holds buffers again, so switching back to the TV input is refused.
  EXPECT_EQ(node_->SelectInput(tv_), EBUSY);
}

}  // namespace
