// What Get_Signal_Status reads from the status flags of the current input.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

// Flags are the input status bits set on input 1 of the device; Status is what Get_Signal_Status
// must return for them.
struct StatusCase {
  const char* Name;
  uint32_t Flags;
  int16_t Status;
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.Name; }
};

class SignalStatusTest : public FakeMachineTest,
                         public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SignalStatusTest, ReadsNoneSyncOrLockFromTheFlags) {
  Load("analog4");
  system_->Device(0).SetInputStatus(1, GetParam().Flags);
  // Channel 2 selects input 1, the input whose flags were set above.
  ASSERT_EQ(boards_->Set_Channel(1, 2), 0);
  EXPECT_EQ(boards_->Get_Signal_Status(1), GetParam().Status);
  EXPECT_EQ(boards_->Get_Signal_Status(1), GetParam().Status) << "and again";
  EXPECT_EQ(boards_->Get_Error(), 0);
}

// No signal or no power gives 0 whatever else is set. Any single lost lock alone gives 2. No
// flags, colour kill or mirroring give 3.
INSTANTIATE_TEST_SUITE_P(
    Flags, SignalStatusTest,
    ::testing::Values(StatusCase{"Locked", 0, 3}, StatusCase{"NoSignal", V4L2_IN_ST_NO_SIGNAL, 0},
                      StatusCase{"NoPower", V4L2_IN_ST_NO_POWER, 0},
                      StatusCase{"NoLineLock", V4L2_IN_ST_NO_H_LOCK, 2},
                      StatusCase{"NoFrameLock", V4L2_IN_ST_NO_V_LOCK, 2},
                      StatusCase{"NoStandardLock", V4L2_IN_ST_NO_STD_LOCK, 2},
                      StatusCase{"NoSignalAndNoLock", V4L2_IN_ST_NO_SIGNAL | V4L2_IN_ST_NO_H_LOCK,
                                 0},
                      StatusCase{"ColourKillerIsStillASignal", V4L2_IN_ST_COLOR_KILL, 3},
                      StatusCase{"MirroredIsStillASignal", V4L2_IN_ST_HFLIP | V4L2_IN_ST_VFLIP, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// Channels 3 to 9 are selected without error and read as 0. Returning to channel 1 gives 3 again,
// with the device on input 0.
TEST_F(SignalStatusTest, AChannelTheDeviceLacksHasNoSignalAndIsNoError) {
  Load("usb");
  for (int16_t channel = 3; channel <= 9; ++channel) {
    EXPECT_EQ(boards_->Set_Channel(1, channel), 0);
    EXPECT_EQ(boards_->Get_Signal_Status(1), 0) << "channel " << channel;
  }
  EXPECT_EQ(boards_->Set_Channel(1, 1), 0);
  EXPECT_EQ(boards_->Get_Signal_Status(1), 3) << "back on an input with signal";
  EXPECT_EQ(system_->Device(0).CurrentInput(), 0);
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "");
}

}  // namespace
