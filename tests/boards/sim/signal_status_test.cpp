// How the simulated boards' decoders report a signal: first the sync (2), then the lock
// (3), afresh after every channel switch; with the default configuration.
#include <gtest/gtest.h>

#include "tests/boards/contract/grab_helpers.h"

namespace {

using namespace board_test;

// Like PictureTest, a fatal failure in SetUp skips the body, so driver_ is non-null whenever a
// body runs.
class SimulatedSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = LoadSimulatedBoards();
    ASSERT_NE(driver_, nullptr);
    ResetBoards(*driver_);
  }
  std::unique_ptr<LibraryDriver> driver_;
};

// Signal is true when the default configuration gives this board's channel a signal.
struct SignalCase {
  int16_t Grabber;
  int16_t Channel;
  bool Signal;
  friend void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << "grabber " << c.Grabber << ", channel " << c.Channel;
  }
};

class SignalStatusTest : public SimulatedSignalTest,
                         public ::testing::WithParamInterface<SignalCase> {};

// Only the first two readings after a channel switch are checked: 2, then 3, with a signal, and 0
// both times without one.
TEST_P(SignalStatusTest, ReadsTwoThenThreeWithSignalAndZerosWithout) {
  const auto [grabber, channel, signal] = GetParam();
  driver_->Set_Channel(grabber, channel);
  const int16_t first = driver_->Get_Signal_Status(grabber);
  const int16_t second = driver_->Get_Signal_Status(grabber);
  EXPECT_EQ(first, signal ? 2 : 0);
  EXPECT_EQ(second, signal ? 3 : 0);
  // No error is raised, not even for channel 9, which has no signal.
  EXPECT_EQ(driver_->Get_Error(), 0);
}

// The cases follow the default signal map: board 1 channels 1 and 3, board 2 channels 2 and 5.
INSTANTIATE_TEST_SUITE_P(DefaultSignals, SignalStatusTest,
                         ::testing::Values(SignalCase{1, 1, true}, SignalCase{1, 2, false},
                                           SignalCase{1, 3, true}, SignalCase{1, 9, false},
                                           SignalCase{2, 1, false}, SignalCase{2, 2, true},
                                           SignalCase{2, 5, true}, SignalCase{2, 3, false}));

TEST_F(SimulatedSignalTest, ASecondChannelSwitchStartsTheSignalReadingsAfresh) {
  driver_->Set_Channel(1, 3);
  driver_->Get_Signal_Status(1);
  driver_->Get_Signal_Status(1);
  // Selecting the channel already in use still restarts the readings at 2.
  driver_->Set_Channel(1, 3);
  EXPECT_EQ(driver_->Get_Signal_Status(1), 2);
  EXPECT_EQ(driver_->Get_Signal_Status(1), 3);
}

}  // namespace
