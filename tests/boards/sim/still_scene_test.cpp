// A still input's scene: between two frames only the caption line (frame counter and
// clock) changes, until the ball crosses it at its event's moment.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "abi/morvane_abi.h"
#include "boards/sim/simulated_boards.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
// The caption, under the band, takes the picture's lowest 50 lines.
constexpr int kCaptionTop = kHeight - 50;

int64_t FakeClock() {
  return 0;
}

// The rows, counted from the top, where two grey frames of board 1 channel `channel`
// differ: at `first` and `second` seconds after the library was loaded.
std::vector<int> ChangedRows(int16_t channel, double first, double second) {
  SimConfig config;
  config.BoardCount = 1;
  config.Signals = {(1u << 1) | (1u << 2)};
  config.StillInputs = {1u << 1};
  config.Events = {{1, 1, 10, 2}};
  SimulatedBoards boards(config, FakeClock);
  uint8_t* buffer = boards.GetPictureBufferAddress(1, kWidth * kHeight);
  const int16_t f = morvane::kGrey8;
  boards.Set_Image(1, {0, 0, kWidth, 288, kWidth, 288, f, 0, 0, kWidth, 288, kWidth, 288, f},
                   morvane::kPAL_BDGHI, 1);
  boards.Set_Channel(1, channel);
  boards.CaptureFrame(1, static_cast<int64_t>(first * 1e6));
  const std::vector<uint8_t> before(buffer, buffer + kWidth * kHeight);
  boards.CaptureFrame(1, static_cast<int64_t>(second * 1e6));
  std::vector<int> rows;
  for (int row = 0; row < kHeight; ++row) {
    const size_t at = static_cast<size_t>(kHeight - 1 - row) * kWidth;
    if (!std::equal(buffer + at, buffer + at + kWidth, before.begin() + static_cast<ptrdiff_t>(at)))
      rows.push_back(row);
  }
  return rows;
}

TEST(StillSceneTest, OnlyTheCaptionChangesOutsideTheEvent) {
  const std::vector<int> rows = ChangedRows(1, 1.0, 2.04);
  ASSERT_FALSE(rows.empty()) << "the frame counter goes on";
  EXPECT_GE(rows.front(), kCaptionTop);
}

TEST(StillSceneTest, TheBallCrossesDuringTheEventOnly) {
  const std::vector<int> during = ChangedRows(1, 10.0, 10.5);
  ASSERT_FALSE(during.empty());
  EXPECT_LT(during.front(), kCaptionTop) << "the ball moves above the caption";
  EXPECT_GE(ChangedRows(1, 12.0, 13.0).front(), kCaptionTop) << "after it, still again";
  EXPECT_LT(ChangedRows(2, 1.0, 2.04).front(), kCaptionTop) << "an input not still moves";
}

}  // namespace
