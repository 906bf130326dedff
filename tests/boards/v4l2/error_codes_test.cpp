// Each failure a device can meet, with the error code Get_Error then reports and the one
// line the library writes about it (a device that is gone leaves its line but no code);
// and the failures it can do without, which leave neither a code nor a line behind.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

using morvane::kAUTO;
using morvane::kFieldReady;
using morvane::kGrey8;
using morvane::kPAL_BDGHI;

// What a case may use: the boards, the machine, and the clock.
struct Rig {
  V4l2Boards& Boards;
  FakeVideoSystem& System;
  // Moves the fake clock on by the given microseconds, through the fixture's own Advance.
  std::function<void(int64_t)> Advance;
};

// A 360 x 288 grey window in a PAL frame. The status is returned for callers that want it; the
// cases here read errors through Get_Error instead.
int16_t SetGreyField(V4l2Boards& boards, int16_t grabber) {
  return boards.Set_Image(grabber, {0, 0, 360, 288, 360, 288, kGrey8, 0, 0, 0, 0, 0, 0, kGrey8},
                          kPAL_BDGHI, 0);
}

// Sets a picture, gets its buffer and starts grabbing.
void StartGrab(Rig& rig) {
  // Results are ignored, because a failure here must show as the code Get_Error reports
  // afterwards. The buffer asked for holds one byte per pixel, 103680 bytes.
  SetGreyField(rig.Boards, 1);
  rig.Boards.GetPictureBufferAddress(1, 360 * 288);
  rig.Boards.Start_Grabber(1);
}

// One case: the machine to load, the nodes to configure (empty means the devices are found by
// scanning), a fault put into the fake before the call, the call itself, and the code expected.
struct ErrorCase {
  const char* Name;
  const char* Machine;
  std::vector<std::string> Devices;
  std::function<void(FakeVideoSystem&)> Inject;
  std::function<void(Rig&)> Call;
  int16_t Code;
  // Part of the one line written; null when nothing may be written.
  const char* Says;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }
};

class ErrorCodeTest : public FakeMachineTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every case is checked the same way: the expected code read once and then 0, and one line
// starting with the library's prefix or no line at all. After a failure, no buffer may stay
// mapped.
TEST_P(ErrorCodeTest, ReportsTheCodeOnceWithOneLineOrNothing) {
  const ErrorCase& c = GetParam();
  V4l2Config config;
  config.Devices = c.Devices;
  Load(c.Machine, config);
  if (c.Inject) c.Inject(*system_);
  // The lambda captures the fixture, so a case's call can move the fake clock while seeing only
  // the rig.
  Rig rig{*boards_, *system_, [this](int64_t micros) { Advance(micros); }};
  c.Call(rig);

  EXPECT_EQ(boards_->Get_Error(), c.Code);
  // Get_Error hands its code over once, so a second read must answer 0.
  EXPECT_EQ(boards_->Get_Error(), 0) << "reading the error clears it";
  const auto lines = TakeErrorLines();
  if (c.Says) {
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.Says), std::string::npos) << lines[0];
    // rfind from position 0 is a prefix test: the line must start with the library's name.
    EXPECT_EQ(lines[0].rfind("libmorvane-v4l2: ", 0), 0u) << lines[0];
  } else {
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
  }
  // Only failing cases demand that every buffer is unmapped; a harmless case may still hold its
  // buffers.
  if (c.Code != 0) {
    EXPECT_EQ(system_->Mappings(), 0) << "no buffer left mapped";
  }
}

// An empty function, which the test takes as "inject nothing".
const auto kNoFault = std::function<void(FakeVideoSystem&)>();

// Codes as these cases expect them: 1 for a configured node that cannot be opened, 2 for a
// register offset, 3 for a device refusing or a grabber past the devices in Initialize, 4 for
// another call on such a grabber, and 5 for a bad argument. A vanished device gives 0 but still
// its line.
INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorCodeTest,
    ::testing::Values(
        ErrorCase{"ConfiguredNodeMissing",
                  "analog4",
                  {"/dev/video7"},
                  kNoFault,
                  [](Rig& r) { r.Boards.Initialize(1); },
                  1,
                  "(/dev/video7): opening failed"},
        ErrorCase{"PermissionDenied",
                  "analog4",
                  {"/dev/video0"},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().OpenError = EACCES; },
                  [](Rig& r) { r.Boards.Initialize(1); },
                  3,
                  "add the user to the video group"},
        ErrorCase{"DeviceBusyOnOpen",
                  "analog4",
                  {"/dev/video0"},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().OpenError = EBUSY; },
                  [](Rig& r) { r.Boards.Set_Channel(1, 1); },
                  3,
                  "another program"},
        ErrorCase{"NotACaptureDevice",
                  "analog4",
                  {"/dev/video2"},
                  kNoFault,
                  [](Rig& r) { r.Boards.Initialize(1); },
                  3,
                  "(/dev/video2): is not a video capture device"},
        ErrorCase{"BuffersRefused",
                  "analog4",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().RequestBuffersError = EBUSY; },
                  StartGrab,
                  3,
                  "allocating buffers failed"},
        ErrorCase{"NoMemoryForBuffers",
                  "usb",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().RequestBuffersError = ENOMEM; },
                  StartGrab,
                  3,
                  "allocating buffers failed"},
        ErrorCase{"StreamingRefused",
                  "analog4",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().StreamOnError = EBUSY; },
                  StartGrab,
                  3,
                  "starting to stream failed"},
        ErrorCase{"MappingFails",
                  "webcam",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).Injected().MapError = ENOMEM; },
                  StartGrab,
                  3,
                  "mapping buffers failed"},
        ErrorCase{"DeviceVanishesWhileStreaming",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    // Streams first, then the device vanishes between a stop and a start. Two
                    // polls and a channel change after that must still add up to one line and no
                    // code.
                    StartGrab(r);
                    r.Advance(100'000);
                    r.Boards.Data_Present(1);
                    r.System.Device(0).Injected().Vanished = true;
                    r.Boards.Stop_Grabber(1);
                    r.Boards.Start_Grabber(1);
                    r.Advance(100'000);
                    r.Boards.Data_Present(1);
                    r.Boards.Data_Present(1);
                    r.Boards.Set_Channel(1, 2);
                  },
                  0,
                  "the device is gone"},
        ErrorCase{"GrabberBeyondTheDevices",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) { r.Boards.Set_Channel(3, 1); },
                  4,
                  "grabber 3 does not exist"},
        ErrorCase{"InitializeBeyondTheDevices",
                  "webcam",
                  {},
                  kNoFault,
                  [](Rig& r) { r.Boards.Initialize(2); },
                  3,
                  "grabber 2 does not exist"},
        ErrorCase{"WindowWiderThanTheVideo",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    // 721 pixels is one more than the 720 the video has.
                    r.Boards.Set_Image(1,
                                       {0, 0, 721, 288, 721, 288, kGrey8, 0, 0, 0, 0, 0, 0, kGrey8},
                                       kPAL_BDGHI, 0);
                  },
                  5,
                  "Set_Image"},
        ErrorCase{"UnknownColourSystem",
                  "usb",
                  {},
                  kNoFault,
                  [](Rig& r) { r.Boards.Set_Color_System(1, 2); },
                  5,
                  "no colour system 2"},
        ErrorCase{"ChannelTen",
                  "usb",
                  {},
                  kNoFault,
                  [](Rig& r) { r.Boards.Set_Channel(1, 10); },
                  5,
                  "channel 10"},
        ErrorCase{"RegisterBeyondZero",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    // Offset 4 is the DWord after offset 0, and the case expects it refused with
                    // code 2.
                    uint32_t value = 0;
                    r.Boards.Read_Local_DWord(1, 4, &value);
                  },
                  2,
                  "no register at offset 4"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Lacks and refusals the library absorbs: each call below meets one on the device, yet must leave
// code 0 and no line.
INSTANTIATE_TEST_SUITE_P(Harmless, ErrorCodeTest,
                         ::testing::Values(ErrorCase{"WebcamWithoutStandards",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       // The webcam has no video standards, so neither
                                                       // setting a standard nor automatic detection, nor a
                                                       // picture in PAL, may count as a failure.
                                                       r.Boards.Set_Color_System(1, kPAL_BDGHI);
                                                       r.Boards.Set_Color_System(1, kAUTO);
                                                       SetGreyField(r.Boards, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"UsbGrabberRefusingASwitchWhileStreaming",
                                                     "usb",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       // Switching input while streaming, on a device that
                                                       // refuses it there, and switching back.
                                                       StartGrab(r);
                                                       r.Boards.Set_Channel(1, 2);
                                                       r.Boards.Set_Channel(1, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"ControlsTheDeviceLacks",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       // A V saturation and a luma filter setting on the
                                                       // webcam, which has neither control.
                                                       r.Boards.Set_Saturation(1, 300, 100);
                                                       r.Boards.Set_LDec(1, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"ChannelsTheDeviceLacks",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       // Channels 1 to 9 must all be accepted even past the
                                                       // webcam's inputs; channel 10 is the one refused, in
                                                       // the ChannelTen case.
                                                       for (int16_t channel = 1; channel <= 9;
                                                            ++channel)
                                                         r.Boards.Set_Channel(1, channel);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"AutomaticStandardWithoutSignal",
                                                     "analog4",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       // Automatic standard detection on channel 2 of the
                                                       // first card, which the case name says carries no
                                                       // signal.
                                                       r.Boards.Set_Channel(1, 2);
                                                       r.Boards.Set_Color_System(1, kAUTO);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{
                                               "DamagedFrames",
                                               "analog4",
                                               {},
                                               [](FakeVideoSystem& s) {
                                                 // Frames 1 to 3 arrive flagged as damaged; the 300
                                                 // ms of fake time lets them pass before the poll.
                                                 s.Device(0).Injected().ErrorFrames = {1, 2, 3};
                                               },
                                               [](Rig& r) {
                                                 StartGrab(r);
                                                 r.Advance(300'000);
                                                 r.Boards.Data_Present(1);
                                               },
                                               0,
                                               nullptr}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Unlike a configured node, a scanned node that cannot be opened is passed over. One grabber is
// left, no call fails, and one line names the node and gives the permission advice.
TEST_F(ErrorCodeTest, ANodeThatCannotBeOpenedIsPassedOverWithAWordOnPermissions) {
  Load("analog4");
  system_->Device(0).Injected().OpenError = EACCES;
  EXPECT_EQ(boards_->Max_Device_Number(), 1);
  EXPECT_EQ(boards_->Get_Error(), 0) << "finding the devices fails no call";
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/dev/video0"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("add the user to the video group"), std::string::npos) << lines[0];
}

}  // namespace
