// Motion detection over sequences from the simulated boards, at 25 frames a second: what
// must count as motion (the ball crossing a still scene) and what must not (a still scene
// with its counter and clock running, a slow change of brightness, snow, a picture that
// changes everywhere in every frame), each at the least, the default and the most
// sensitivity, for grey and colour full frames woven as a camera's. The ball, a disc a ninth
// of the picture's width, moves too little of the picture for the least sensitivity, which
// waits for something larger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/sim/simulated_boards.h"
#include "display/dib_frame.h"
#include "display/motion_detector.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int64_t kFrameMicros = 40'000;
constexpr int kFrames = 400;
// The ball crosses board 1 channel 1 from the 8th second, its 200th frame, for 2 seconds.
constexpr int kEventSecond = 8;
constexpr int kEventFrame = kEventSecond * 25;
constexpr int kEventFrames = 2 * 25;

int64_t FakeClock() {
  return 0;
}

enum class Sequence { StillWithClock, BallCrossing, SlowBrightness, Snow, ChangingEverywhere };

std::string Name(Sequence sequence) {
  switch (sequence) {
    case Sequence::StillWithClock:
      return "StillWithClock";
    case Sequence::BallCrossing:
      return "BallCrossing";
    case Sequence::SlowBrightness:
      return "SlowBrightness";
    case Sequence::Snow:
      return "Snow";
    case Sequence::ChangingEverywhere:
      return "ChangingEverywhere";
  }
  return {};
}

// Board 1: channel 1 stands still but for the ball's crossing, channel 2 has no signal.
class SimulatedCamera {
 public:
  SimulatedCamera(int bitCount, int16_t channel) : rowBytes_(DibRowBytes(kWidth, bitCount)) {
    SimConfig config;
    config.BoardCount = 1;
    config.Signals = {1u << 1};
    config.StillInputs = {1u << 1};
    config.Events = {{1, 1, kEventSecond, 2}};
    boards_ = std::make_unique<SimulatedBoards>(config, FakeClock);
    buffer_ = boards_->GetPictureBufferAddress(1, rowBytes_ * kHeight);
    const int16_t f = bitCount == 24 ? morvane::kRgb24 : morvane::kGrey8;
    boards_->Set_Image(1, {0, 0, kWidth, 288, kWidth, 288, f, 0, 0, kWidth, 288, kWidth, 288, f},
                       morvane::kPAL_BDGHI, 1);
    boards_->Set_Channel(1, channel);
  }
  const uint8_t* Capture(int frame) {
    boards_->CaptureFrame(1, frame * kFrameMicros);
    return buffer_;
  }
  void SetBrightness(int value) { boards_->Set_Brightness(1, static_cast<int16_t>(value)); }

 private:
  int rowBytes_;
  std::unique_ptr<SimulatedBoards> boards_;
  uint8_t* buffer_ = nullptr;
};

struct DetectionCase {
  Sequence Frames;
  int BitCount;
  int Sensitivity;
  friend void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << Name(c.Frames) << c.BitCount << "Bit" << c.Sensitivity;
  }
};

// The frames of the sequence that showed motion.
std::vector<int> MotionFrames(const DetectionCase& c) {
  SimulatedCamera camera(c.BitCount, c.Frames == Sequence::Snow ? 2 : 1);
  MotionDetector detector(kWidth, kHeight, c.BitCount, c.Sensitivity);
  std::vector<int> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (c.Frames == Sequence::SlowBrightness) camera.SetBrightness(-50 + frame / 4);
    if (c.Frames == Sequence::ChangingEverywhere) camera.SetBrightness(frame % 2 ? 90 : -90);
    // Only the crossing's sequence runs into the ball's time.
    const int moment = c.Frames == Sequence::BallCrossing ? frame : frame % kEventFrame;
    if (detector.Detect(camera.Capture(moment))) frames.push_back(frame);
  }
  return frames;
}

std::string Listed(const std::vector<int>& frames) {
  std::string text;
  for (const int frame : frames) text += std::to_string(frame) + " ";
  return text;
}

class MotionDetectionTest : public testing::TestWithParam<DetectionCase> {};

TEST_P(MotionDetectionTest, SeesOnlyTheBallCrossing) {
  const DetectionCase& c = GetParam();
  const std::vector<int> frames = MotionFrames(c);
  if (c.Frames != Sequence::BallCrossing || c.Sensitivity == MotionDetector::kLeastSensitivity) {
    EXPECT_TRUE(frames.empty()) << "motion in frames " << Listed(frames);
    return;
  }
  ASSERT_FALSE(frames.empty());
  // Within two frames of the ball's first appearance, and not before it.
  EXPECT_GE(frames.front(), kEventFrame) << Listed(frames);
  EXPECT_LE(frames.front(), kEventFrame + 2) << Listed(frames);
  // While it crosses, nearly every frame; once it has gone, within a second none.
  int during = 0;
  for (const int frame : frames) {
    during += frame < kEventFrame + kEventFrames ? 1 : 0;
    EXPECT_LT(frame, kEventFrame + kEventFrames + 25) << Listed(frames);
  }
  EXPECT_GE(during, kEventFrames * 8 / 10) << Listed(frames);
}

std::vector<DetectionCase> AllCases() {
  std::vector<DetectionCase> cases;
  for (const Sequence sequence :
       {Sequence::StillWithClock, Sequence::BallCrossing, Sequence::SlowBrightness, Sequence::Snow,
        Sequence::ChangingEverywhere})
    for (const int bitCount : {8, 24})
      for (const int sensitivity :
           {MotionDetector::kLeastSensitivity, MotionDetector::kDefaultSensitivity,
            MotionDetector::kMostSensitivity})
        cases.push_back({sequence, bitCount, sensitivity});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sequences, MotionDetectionTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<DetectionCase>& info) {
                           return Name(info.param.Frames) + "_" +
                                  std::to_string(info.param.BitCount) + "Bit_Sensitivity" +
                                  std::to_string(info.param.Sensitivity);
                         });

}  // namespace
