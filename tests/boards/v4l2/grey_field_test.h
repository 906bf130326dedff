#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tests/boards/v4l2/fake_machine_test.h"
#include "tests/boards/v4l2/frame_pattern.h"
#include "tests/boards/v4l2/full_range_grey.h"

// Grabber 1 of a fake machine taking grey 720 x 288 top fields, and which input a
// delivered picture came from.
class GreyFieldTest : public FakeMachineTest {
 protected:
  static constexpr std::array<int16_t, 7> kTopField{0, 0, 720, 288, 720, 288, morvane::kGrey8};
  static constexpr std::array<int16_t, 7> kUnused{0, 0, 0, 0, 0, 0, morvane::kGrey8};
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 288;

  // A grey top field of channel `channel`, streaming, one picture grabbed; the grabber
  // stopped again.
  void StreamChannel(int16_t channel) {
    ASSERT_EQ(boards_->Set_Channel(1, channel), 0);
    ASSERT_EQ(SetImage(1, kTopField, kUnused, 0), 0);
    buffer_ = boards_->GetPictureBufferAddress(1, kWidth * kHeight);
    ASSERT_EQ(Grab(1, morvane::kFieldReady), morvane::kFieldReady) << errors_.str();
    boards_->Stop_Grabber(1);
  }
  // Which input the picture's top row comes from, if any, from a device of GREY frames or
  // of YUV ones, whose luma the picture shows in full range; its first pixel is left out,
  // as a device numbering its frames writes the number there.
  std::optional<int> InputShown() const {
    const uint8_t* top = TopRow();
    const bool grey = system_->Device(0).Format().pixelformat == V4L2_PIX_FMT_GREY;
    for (int input = 0; input < 4; ++input) {
      bool same = true;
      for (int x = 1; x < kWidth && same; ++x) {
        const uint8_t luma = frame_pattern::Luma(input, 0, 0, x);
        same = top[x] == (grey ? luma : FullRangeGrey(luma));
      }
      if (same) return input;
    }
    return std::nullopt;
  }

  // The number of the frame shown, from a device numbering its frames (modulo 256).
  int FrameShown() const { return TopRow()[0]; }
  const uint8_t* TopRow() const { return buffer_ + (kHeight - 1) * kWidth; }

  uint8_t* buffer_ = nullptr;
};
