// When a frame may be delivered: never one that began before a channel switch settled,
// never one flagged as an error, never one that ended before the grab started; and the
// ready bit of register 0 while the input settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/boards/v4l2/grey_field_test.h"

namespace {

using morvane::kFieldReady;
using morvane::kGrey8;

V4l2Config Settle(std::optional<int> millis) {
  V4l2Config config;
  config.SettleMillis = millis;
  return config;
}

class GrabTimingTest : public GreyFieldTest {
 protected:
  // Asks Data_Present every millisecond until it reports a field; answers the time it took.
  int64_t MicrosUntilReady() {
    const int64_t start = now_;
    while (boards_->Data_Present(1) != kFieldReady && now_ - start < 1'000'000) Advance(1'000);
    return now_ - start;
  }
};

struct SwitchCase {
  const char* Name;
  const char* Machine;
  int16_t From;
  int16_t To;
  std::optional<int> SettleMillis;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.Name; }
};

class SwitchTest : public GrabTimingTest, public ::testing::WithParamInterface<SwitchCase> {};

// The device keeps streaming between grabs, so its buffers fill with frames of the old
// input; none of them may reach the picture, nor any frame that began before the input
// settled.
TEST_P(SwitchTest, FramesFromBeforeTheSwitchAreNeverDelivered) {
  const SwitchCase& c = GetParam();
  Load(c.Machine, Settle(c.SettleMillis));
  StreamChannel(c.From);
  ASSERT_EQ(InputShown(), c.From - 1);
  Advance(300'000);

  ASSERT_EQ(boards_->Set_Channel(1, c.To), 0);
  const int64_t switched = now_;
  boards_->Start_Grabber(1);
  const int64_t waited = MicrosUntilReady();
  EXPECT_EQ(InputShown(), c.To - 1);
  const int64_t settle = c.SettleMillis ? *c.SettleMillis * 1'000 : 40'000;
  EXPECT_GE(now_ - switched, settle + 20'000) << "a field that began after the input settled";
  EXPECT_LT(waited, settle + 40'000 + 20'000 + 1'000) << "the first such field";
  EXPECT_EQ(boards_->Get_Error(), 0) << errors_.str();
  EXPECT_EQ(errors_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SwitchTest,
    ::testing::Values(SwitchCase{"CardSwitchingWhileStreaming", "analog4", 1, 3, std::nullopt},
                      SwitchCase{"CardWithoutSettleTime", "analog4", 3, 1, 0},
                      SwitchCase{"CardWithLongSettleTime", "analog4", 1, 3, 150},
                      SwitchCase{"UsbGrabberRestartingTheStream", "usb", 1, 2, std::nullopt},
                      SwitchCase{"UsbGrabberWithoutSettleTime", "usb", 2, 1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

struct DeviceCountCase {
  const char* Name;
  int64_t StampOffsetMicros;
  uint32_t FirstSequence;
  friend void PrintTo(const DeviceCountCase& c, std::ostream* os) { *os << c.Name; }
};

class DeviceCountTest : public GrabTimingTest,
                        public ::testing::WithParamInterface<DeviceCountCase> {};

// Whether a frame was taken after the switch is the library's own knowledge: when it
// queued the buffer, and how many frames the device counted since. Time stamps from
// another clock, far ahead of ours or behind it, change nothing, nor does a count that
// wraps.
TEST_P(DeviceCountTest, FramesAreJudgedWithoutTheDevicesTimeStamps) {
  const DeviceCountCase& c = GetParam();
  Load("analog4");
  system_->Device(0).Injected().StampOffsetMicros = c.StampOffsetMicros;
  system_->Device(0).Injected().FirstSequence = c.FirstSequence;
  StreamChannel(1);
  for (const int16_t channel : {3, 1, 3, 1}) {
    Advance(300'000);
    ASSERT_EQ(boards_->Set_Channel(1, channel), 0);
    boards_->Start_Grabber(1);
    EXPECT_LT(MicrosUntilReady(), 100'000) << "channel " << channel;
    EXPECT_EQ(InputShown(), channel - 1) << "channel " << channel;
    boards_->Stop_Grabber(1);
  }
  Advance(20'000'000);
  EXPECT_EQ(Grab(1, kFieldReady), kFieldReady) << "twenty seconds on";
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceCountTest,
                         ::testing::Values(DeviceCountCase{"StampsOnOurClock", 0, 0},
                                           DeviceCountCase{"StampsFarAhead", int64_t{1} << 50, 0},
                                           DeviceCountCase{"StampsBehind", -40'000'000, 0},
                                           DeviceCountCase{"CountWraps", 0, 0xFFFFFFF0u}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GrabTimingTest, FramesFlaggedAsErrorsAreDropped) {
  Load("analog4", Settle(0));
  StreamChannel(1);
  system_->Device(0).Injected().ErrorFrames = {0, 1, 2,  3,  4,  5,  6,  7,
                                               8, 9, 10, 11, 12, 13, 14, 15};
  ASSERT_EQ(SetImage(1, kTopField, kUnused, 0), 0);
  // Setting the picture again restarts the stream at the next start: frame k then ends
  // (k + 1/2) frame times later.
  boards_->Start_Grabber(1);
  Advance(15 * 40'000 + 20'000 - 1);
  EXPECT_EQ(boards_->Data_Present(1), 1) << "sixteen frames, all flagged";
  Advance(1);
  EXPECT_EQ(boards_->Data_Present(1), 1) << "frame 15, flagged";
  Advance(40'000);
  EXPECT_EQ(boards_->Data_Present(1), kFieldReady) << "frame 16";
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(errors_.str(), "") << "a damaged frame is no error of the grabber";
}

TEST_F(GrabTimingTest, FramesThatEndedBeforeTheGrabStartedAreOld) {
  Load("analog4", Settle(0));
  StreamChannel(1);
  Advance(1'000'000);
  boards_->Start_Grabber(1);
  EXPECT_EQ(boards_->Data_Present(1), 1) << "every filled buffer holds an old frame";
  EXPECT_LE(MicrosUntilReady(), 40'000) << "the next field to end";
}

TEST_F(GrabTimingTest, StopGrabberKeepsStreamingUnlessConfiguredToStop) {
  for (bool stop : {false, true}) {
    V4l2Config config;
    config.StopStreaming = stop;
    Load("analog4", config);
    StreamChannel(1);
    EXPECT_EQ(system_->Device(0).Streaming(), !stop);
    ASSERT_EQ(Grab(1, kFieldReady), kFieldReady) << "and grabs again after " << stop;
    EXPECT_EQ(errors_.str(), "");
  }
}

struct BusyCase {
  const char* Name;
  const char* Machine;
  int16_t From;
  int16_t To;
  std::optional<int> SettleMillis;
  int64_t After;
  bool Busy;
  friend void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.Name; }
};

class ReadyBitTest : public FakeMachineTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ReadyBitTest, ReadsBusyUntilTheInputSettles) {
  const BusyCase& c = GetParam();
  Load(c.Machine, Settle(c.SettleMillis));
  ASSERT_EQ(boards_->Set_Channel(1, c.From), 0);
  Advance(1'000'000);
  ASSERT_EQ(boards_->Set_Channel(1, c.To), 0);
  ASSERT_EQ(boards_->Write_Local_DWord(1, 0, 253), 0);
  Advance(c.After);
  uint32_t value = 0;
  ASSERT_EQ(boards_->Read_Local_DWord(1, 0, &value), 0);
  EXPECT_EQ(value & 2, c.Busy ? 2u : 0u);
  EXPECT_EQ(value & ~2u, 253u & ~2u) << "the other bits as written";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ReadyBitTest,
    ::testing::Values(
        BusyCase{"JustSwitched", "analog4", 1, 3, std::nullopt, 0, true},
        BusyCase{"TwoFieldsLessAMicrosecond", "analog4", 1, 3, std::nullopt, 39'999, true},
        BusyCase{"TwoFieldsOn", "analog4", 1, 3, std::nullopt, 40'000, false},
        BusyCase{"UsbGrabberTwoFieldsOn", "usb", 2, 1, std::nullopt, 40'000, false},
        BusyCase{"ConfiguredSettleNotYetOver", "analog4", 1, 3, 100, 99'999, true},
        BusyCase{"ConfiguredSettleOver", "analog4", 1, 3, 100, 100'000, false},
        BusyCase{"NoSettle", "analog4", 1, 3, 0, 0, false},
        BusyCase{"NoLineLockKeepsItBusy", "analog4", 1, 4, std::nullopt, 249'999, true},
        BusyCase{"NoLineLockUpToACap", "analog4", 1, 4, std::nullopt, 250'000, false},
        BusyCase{"SameChannelIsNoSwitch", "analog4", 3, 3, std::nullopt, 0, false},
        BusyCase{"ChannelTheDeviceLacks", "usb", 1, 7, std::nullopt, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
