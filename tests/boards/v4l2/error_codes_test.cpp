// Each failure a device can meet, with the error code Get_Error then reports and the one
// line the library writes about it; and the failures it can do without, which leave
// neither a code nor a line behind.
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
  V4l2Boards& boards;
  FakeVideoSystem& system;
  std::function<void(int64_t)> advance;
};

int16_t SetGreyField(V4l2Boards& boards, int16_t grabber) {
  return boards.Set_Image(grabber, {0, 0, 360, 288, 360, 288, kGrey8, 0, 0, 0, 0, 0, 0, kGrey8},
                          kPAL_BDGHI, 0);
}

// Sets a picture, gets its buffer and starts grabbing.
void StartGrab(Rig& rig) {
  SetGreyField(rig.boards, 1);
  rig.boards.GetPictureBufferAddress(1, 360 * 288);
  rig.boards.Start_Grabber(1);
}

struct ErrorCase {
  const char* name;
  const char* machine;
  std::vector<std::string> devices;
  std::function<void(FakeVideoSystem&)> inject;
  std::function<void(Rig&)> call;
  int16_t code;
  // Part of the one line written; null when nothing may be written.
  const char* says;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorCodeTest : public FakeMachineTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCodeTest, ReportsTheCodeOnceWithOneLineOrNothing) {
  const ErrorCase& c = GetParam();
  V4l2Config config;
  config.devices = c.devices;
  Load(c.machine, config);
  if (c.inject) c.inject(*system_);
  Rig rig{*boards_, *system_, [this](int64_t micros) { Advance(micros); }};
  c.call(rig);

  EXPECT_EQ(boards_->Get_Error(), c.code);
  EXPECT_EQ(boards_->Get_Error(), 0) << "reading the error clears it";
  const auto lines = TakeErrorLines();
  if (c.says) {
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].rfind("libmorvane-v4l2: ", 0), 0u) << lines[0];
  } else {
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
  }
  if (c.code != 0) {
    EXPECT_EQ(system_->Mappings(), 0) << "no buffer left mapped";
  }
}

const auto kNoFault = std::function<void(FakeVideoSystem&)>();

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorCodeTest,
    ::testing::Values(
        ErrorCase{"ConfiguredNodeMissing",
                  "analog4",
                  {"/dev/video7"},
                  kNoFault,
                  [](Rig& r) { r.boards.Initialize(1); },
                  1,
                  "(/dev/video7): opening failed"},
        ErrorCase{"PermissionDenied",
                  "analog4",
                  {"/dev/video0"},
                  [](FakeVideoSystem& s) { s.Device(0).faults().openError = EACCES; },
                  [](Rig& r) { r.boards.Initialize(1); },
                  3,
                  "add the user to the video group"},
        ErrorCase{"DeviceBusyOnOpen",
                  "analog4",
                  {"/dev/video0"},
                  [](FakeVideoSystem& s) { s.Device(0).faults().openError = EBUSY; },
                  [](Rig& r) { r.boards.Set_Channel(1, 1); },
                  3,
                  "another program"},
        ErrorCase{"NotACaptureDevice",
                  "analog4",
                  {"/dev/video2"},
                  kNoFault,
                  [](Rig& r) { r.boards.Initialize(1); },
                  3,
                  "(/dev/video2): is not a video capture device"},
        ErrorCase{"BuffersRefused",
                  "analog4",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).faults().requestBuffersError = EBUSY; },
                  StartGrab,
                  3,
                  "allocating buffers failed"},
        ErrorCase{"NoMemoryForBuffers",
                  "usb",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).faults().requestBuffersError = ENOMEM; },
                  StartGrab,
                  3,
                  "allocating buffers failed"},
        ErrorCase{"StreamingRefused",
                  "analog4",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).faults().streamOnError = EBUSY; },
                  StartGrab,
                  3,
                  "starting to stream failed"},
        ErrorCase{"MappingFails",
                  "webcam",
                  {},
                  [](FakeVideoSystem& s) { s.Device(0).faults().mapError = ENOMEM; },
                  StartGrab,
                  3,
                  "mapping buffers failed"},
        ErrorCase{"DeviceVanishesWhileStreaming",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    StartGrab(r);
                    r.advance(100'000);
                    r.boards.Data_Present(1);
                    r.system.Device(0).faults().vanished = true;
                    r.boards.Stop_Grabber(1);
                    r.boards.Start_Grabber(1);
                    r.advance(100'000);
                    r.boards.Data_Present(1);
                    r.boards.Data_Present(1);
                    r.boards.Set_Channel(1, 2);
                  },
                  4,
                  "the device is gone"},
        ErrorCase{"GrabberBeyondTheDevices",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) { r.boards.Set_Channel(3, 1); },
                  4,
                  "grabber 3 does not exist"},
        ErrorCase{"InitializeBeyondTheDevices",
                  "webcam",
                  {},
                  kNoFault,
                  [](Rig& r) { r.boards.Initialize(2); },
                  3,
                  "grabber 2 does not exist"},
        ErrorCase{"WindowWiderThanTheVideo",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    r.boards.Set_Image(1,
                                       {0, 0, 721, 288, 721, 288, kGrey8, 0, 0, 0, 0, 0, 0, kGrey8},
                                       kPAL_BDGHI, 0);
                  },
                  5,
                  "Set_Image"},
        ErrorCase{"UnknownColourSystem",
                  "usb",
                  {},
                  kNoFault,
                  [](Rig& r) { r.boards.Set_Color_System(1, 2); },
                  5,
                  "no colour system 2"},
        ErrorCase{"ChannelTen",
                  "usb",
                  {},
                  kNoFault,
                  [](Rig& r) { r.boards.Set_Channel(1, 10); },
                  5,
                  "channel 10"},
        ErrorCase{"RegisterBeyondZero",
                  "analog4",
                  {},
                  kNoFault,
                  [](Rig& r) {
                    uint32_t value = 0;
                    r.boards.Read_Local_DWord(1, 4, &value);
                  },
                  2,
                  "no register at offset 4"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Harmless, ErrorCodeTest,
                         ::testing::Values(ErrorCase{"WebcamWithoutStandards",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       r.boards.Set_Color_System(1, kPAL_BDGHI);
                                                       r.boards.Set_Color_System(1, kAUTO);
                                                       SetGreyField(r.boards, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"UsbGrabberRefusingASwitchWhileStreaming",
                                                     "usb",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       StartGrab(r);
                                                       r.boards.Set_Channel(1, 2);
                                                       r.boards.Set_Channel(1, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"ControlsTheDeviceLacks",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       r.boards.Set_Saturation(1, 300, 100);
                                                       r.boards.Set_LDec(1, 1);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"ChannelsTheDeviceLacks",
                                                     "webcam",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       for (int16_t channel = 1; channel <= 9;
                                                            ++channel)
                                                         r.boards.Set_Channel(1, channel);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"AutomaticStandardWithoutSignal",
                                                     "analog4",
                                                     {},
                                                     kNoFault,
                                                     [](Rig& r) {
                                                       r.boards.Set_Channel(1, 2);
                                                       r.boards.Set_Color_System(1, kAUTO);
                                                     },
                                                     0,
                                                     nullptr},
                                           ErrorCase{"DamagedFrames",
                                                     "analog4",
                                                     {},
                                                     [](FakeVideoSystem& s) {
                                                       s.Device(0).faults().errorFrames = {1, 2, 3};
                                                     },
                                                     [](Rig& r) {
                                                       StartGrab(r);
                                                       r.advance(300'000);
                                                       r.boards.Data_Present(1);
                                                     },
                                                     0,
                                                     nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorCodeTest, ANodeThatCannotBeOpenedIsPassedOverWithAWordOnPermissions) {
  Load("analog4");
  system_->Device(0).faults().openError = EACCES;
  EXPECT_EQ(boards_->Max_Device_Number(), 1);
  EXPECT_EQ(boards_->Get_Error(), 0) << "finding the devices fails no call";
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/dev/video0"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("add the user to the video group"), std::string::npos) << lines[0];
}

}  // namespace
