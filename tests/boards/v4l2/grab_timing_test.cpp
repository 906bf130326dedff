// When a frame may be delivered: never one that began before a channel switch or a change
// of test pattern settled, never one flagged as an error, the newest one waiting when the
// grab starts where it ended within a frame period before, else the next; and the ready
// bit of register 0 while the input settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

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

struct NewestCase {
  const char* Name;
  // Whether channel 3 is chosen after the first picture, and when that happens and the
  // grab starts, after streaming started.
  bool Switch;
  int64_t SwitchAt;
  int64_t GrabAt;
  bool AtOnce;
  int Frame;
  std::optional<int> Input;
  friend void PrintTo(const NewestCase& c, std::ostream* os) { *os << c.Name; }
};

class NewestFrameTest : public GrabTimingTest, public ::testing::WithParamInterface<NewestCase> {};

// The device streams top fields: frame k begins k frame periods (40 ms) after streaming
// started and ends 20 ms later; the first picture is frame 1, the first to begin after
// the settle time (a frame period). Its four buffers then take frames 2 to 5 and the device
// drops the frames after them until a buffer comes back.
TEST_P(NewestFrameTest, TakesTheNewestFrameWhereItIsAsGoodAsTheNext) {
  const NewestCase& c = GetParam();
  Load("analog4");
  system_->Device(0).Injected().NumberedFrames = true;
  const int64_t started = now_;
  StreamChannel(1);
  ASSERT_EQ(FrameShown(), 1);
  if (c.Switch) {
    now_ = started + c.SwitchAt;
    ASSERT_EQ(boards_->Set_Channel(1, 3), 0);
  }
  now_ = started + c.GrabAt;
  boards_->Start_Grabber(1);
  EXPECT_EQ(boards_->Data_Present(1) == kFieldReady, c.AtOnce);
  MicrosUntilReady();
  EXPECT_EQ(FrameShown(), c.Frame);
  EXPECT_EQ(InputShown(), c.Input);
  EXPECT_EQ(system_->Device(0).BuffersWithDevice(), 4) << "every buffer handed back";
  EXPECT_EQ(errors_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Grabs, NewestFrameTest,
    ::testing::Values(
        NewestCase{"NewestEndedJustBefore", false, 0, 145'000, true, 3, 0},
        NewestCase{"NewestEndedLessThanAPeriodBefore", false, 0, 170'000, true, 3, 0},
        // Frame 5 ended at 220 ms, frames 6 and 7 were dropped: the next is frame 8.
        NewestCase{"NewestOlderThanAPeriod", false, 0, 300'000, false, 8, 0},
        NewestCase{"NewestEndedBeforeTheSwitch", true, 142'000, 145'000, false, 5, 2},
        NewestCase{"NewestBeganBeforeTheSwitchSettled", true, 125'000, 150'000, false, 5, 2},
        NewestCase{"NewestBeganAfterTheSwitchSettled", true, 65'000, 145'000, true, 3, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// The live loop switches before it starts a grab; a switch while a grab runs drops the
// picture the grab took as it started, and the grab waits for one of the new input.
TEST_F(GrabTimingTest, ASwitchDuringAGrabDropsThePictureItTookAtItsStart) {
  Load("analog4");
  StreamChannel(1);
  Advance(85'000);
  boards_->Start_Grabber(1);
  ASSERT_EQ(boards_->Data_Present(1), kFieldReady) << "the newest frame, at once";
  ASSERT_EQ(boards_->Set_Channel(1, 3), 0);
  EXPECT_NE(boards_->Data_Present(1), kFieldReady);
  MicrosUntilReady();
  EXPECT_EQ(InputShown(), 2);
  EXPECT_EQ(errors_.str(), "");
}

// The device's own test pattern comes on just after a frame of the scene ended: that frame
// is recent, but shows the picture from before the change.
TEST_F(GrabTimingTest, TheNewestFrameFromBeforeAChangeOfPatternIsNotTaken) {
  Load("webcam");
  const std::array<int16_t, 7> field{0, 0, 320, 240, 320, 240, morvane::kRgb24};
  ASSERT_EQ(SetImage(1, field, field, 0), 0);
  uint8_t* buffer = boards_->GetPictureBufferAddress(1, 320 * 240 * 3);
  const auto picture = [&] { return std::vector<uint8_t>(buffer, buffer + 320 * 240 * 3); };
  ASSERT_EQ(Grab(1, kFieldReady), kFieldReady);
  const std::vector<uint8_t> scene = picture();
  boards_->Stop_Grabber(1);

  Advance(100'000);
  boards_->Start_Grabber(1);
  ASSERT_EQ(boards_->Data_Present(1), kFieldReady) << "a frame of the scene, at once";
  boards_->Stop_Grabber(1);
  ASSERT_EQ(boards_->Set_ColorBars(1, 1), 0);
  boards_->Start_Grabber(1);
  EXPECT_NE(boards_->Data_Present(1), kFieldReady);
  MicrosUntilReady();
  const std::vector<uint8_t> bars = picture();
  EXPECT_NE(bars, scene);
  boards_->Stop_Grabber(1);
  Advance(200'000);
  ASSERT_EQ(Grab(1, kFieldReady), kFieldReady);
  EXPECT_EQ(picture(), bars) << "the bars, as every later frame shows them";
  EXPECT_EQ(errors_.str(), "");
}

// A live loop serving four boards comes back to this one every 65 ms, while the device
// ends a frame every 40 ms: the newest frame waiting has always ended less than a frame
// period before, and each grab takes it at once, where waiting for the next would take
// 20 ms on average.
TEST_F(GrabTimingTest, AtALiveLoopsPaceEveryGrabTakesARecentFrameAtOnce) {
  Load("analog4");
  system_->Device(0).Injected().NumberedFrames = true;
  const int64_t started = now_;
  StreamChannel(1);
  int shown = FrameShown();
  for (int grab = 0; grab < 30; ++grab) {
    Advance(65'000);
    const int64_t begins = now_;
    boards_->Start_Grabber(1);
    EXPECT_EQ(MicrosUntilReady(), 0) << "grab " << grab;
    const int frame = FrameShown();
    const int64_t ended = started + 40'000 * frame + 20'000;
    EXPECT_GT(frame, shown) << "grab " << grab;
    EXPECT_GE(ended, begins - 40'000) << "grab " << grab << ": frame " << frame;
    shown = frame;
    boards_->Stop_Grabber(1);
  }
  EXPECT_EQ(errors_.str(), "");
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
