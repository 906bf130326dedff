// A device pulled out while the program runs is no error: its grabber shows snow and
// reports no signal, the library lets go of it with one line, and the other grabbers go on.
// Plugged in again under the same stable name, it is opened on the grabber's next grab and
// gets everything the program set meanwhile.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <string>
#include <utility>

#include "tests/boards/v4l2/grey_field_test.h"

namespace {

using morvane::kFieldReady;

const std::pair<int16_t, int16_t> kReadyWithoutError{kFieldReady, 0};

class DeviceLossTest : public GreyFieldTest {
 protected:
  // Grabbers 1 and 2, the two cards, each showing a grey top field; grabber 1 on
  // channel 1 and brightness 40.
  void StreamBothCards(bool stableNames = true) {
    auto machine = FakeMachine::Named("analog4");
    machine->StableNames = stableNames;
    Load(*machine);
    ASSERT_EQ(boards_->Set_Brightness(1, 40), 0);
    StreamChannel(1);
    ASSERT_EQ(SetImage(2, kTopField, kUnused, 0), 0);
    other_ = boards_->GetPictureBufferAddress(2, kWidth * kHeight);
    ASSERT_EQ(GrabOther(), kFieldReady);
    TakeErrorLines();
  }
  int16_t GrabOther() {
    const int16_t status = Grab(2, kFieldReady);
    boards_->Stop_Grabber(2);
    return status;
  }
  // One grab of grabber 1; answers Data_Present's last report, and the error it left.
  std::pair<int16_t, int16_t> GrabFirst() {
    const int16_t status = Grab(1, kFieldReady);
    boards_->Stop_Grabber(1);
    return {status, boards_->Get_Error()};
  }

  uint8_t* other_ = nullptr;
};

TEST_F(DeviceLossTest, ShowsSnowWithoutAnErrorLetsGoOfTheDeviceAndLeavesTheOthersGrabbing) {
  StreamBothCards();
  EXPECT_EQ(boards_->Get_Device_Lost(1), 0);
  system_->Unplug(0);

  for (int grab = 0; grab < 3; ++grab) {
    SCOPED_TRACE(grab);
    EXPECT_EQ(GrabFirst(), kReadyWithoutError);
    EXPECT_EQ(InputShown(), std::nullopt) << "snow";
    EXPECT_EQ(boards_->Get_Signal_Status(1), 0);
    EXPECT_EQ(boards_->Get_Device_Lost(1), 1);
    EXPECT_EQ(boards_->Get_Device_Lost(2), 0);
    EXPECT_EQ(GrabOther(), kFieldReady);
    EXPECT_EQ(boards_->Get_Error(), 0);
  }
  // What the program sets meanwhile is kept for the device's return, quietly.
  EXPECT_EQ(boards_->Set_Channel(1, 3), 0);
  EXPECT_EQ(boards_->Set_Brightness(1, -20), 0);
  EXPECT_EQ(boards_->Set_ColorBars(1, 0), 0);
  EXPECT_EQ(SetImage(1, kTopField, kUnused, 0), 0);
  EXPECT_EQ(boards_->Get_Error(), 0);

  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("grabber 1 (/dev/video0)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("the device is gone"), std::string::npos) << lines[0];
  EXPECT_EQ(system_->Device(0).Mappings(), 0) << "buffers unmapped";
  EXPECT_EQ(system_->OpenFiles(), 1) << "only grabber 2's device is open";
  EXPECT_TRUE(system_->Device(1).Streaming());
  EXPECT_EQ(boards_->Get_Device_Lost(5), 0) << "no such grabber, and no error for it";
  EXPECT_EQ(boards_->Get_Error(), 0);
}

struct ReturnCase {
  const char* Name;
  bool StableNames;
  // Where the device comes back: a node of its own or the one it left.
  bool NewNode;
  const char* Node;
  friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.Name; }
};

class DeviceReturnTest : public DeviceLossTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(DeviceReturnTest, PicturesComeBackWithTheSettingsLastSent) {
  const ReturnCase& c = GetParam();
  StreamBothCards(c.StableNames);
  // The brightness the cards' control takes for the program's 40.
  const int32_t brightness40 = system_->Device(0).ControlValue(V4L2_CID_BRIGHTNESS);
  system_->Unplug(0);
  ASSERT_EQ(GrabFirst().first, kFieldReady);
  ASSERT_EQ(boards_->Set_Channel(1, 3), 0);
  ASSERT_EQ(boards_->Set_Brightness(1, -20), 0);
  ASSERT_EQ(boards_->Set_Brightness(1, 40), 0);
  TakeErrorLines();

  const int node = system_->PlugBack(0, c.NewNode);
  ASSERT_EQ(std::string("/dev/video") + std::to_string(node), c.Node);
  const auto [status, error] = GrabFirst();
  EXPECT_EQ(status, kFieldReady);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(InputShown(), 2) << "channel 3's picture";
  EXPECT_EQ(boards_->Get_Signal_Status(1), 3);
  EXPECT_EQ(boards_->Get_Device_Lost(1), 0);
  const FakeCaptureDevice& back = system_->Device(node);
  EXPECT_EQ(back.CurrentInput(), 2);
  EXPECT_EQ(back.ControlValue(V4L2_CID_BRIGHTNESS), brightness40);
  EXPECT_EQ(back.Format().width, static_cast<uint32_t>(kWidth));
  const auto lines = TakeErrorLines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find(std::string("grabber 1 (") + c.Node + "): the device is back"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(GrabOther(), kFieldReady);
}

INSTANTIATE_TEST_SUITE_P(
    Returns, DeviceReturnTest,
    ::testing::Values(ReturnCase{"AtAnotherNodeUnderItsStableName", true, true, "/dev/video3"},
                      ReturnCase{"AtItsNodeUnderItsStableName", true, false, "/dev/video0"},
                      ReturnCase{"AtItsNodeWhereTheSystemHasNoStableNames", false, false,
                                 "/dev/video0"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without stable names a device coming back at another node may be another device: the
// grabber waits for its own node.
TEST_F(DeviceLossTest, WithoutStableNamesADeviceAtAnotherNodeIsNotTakenForIt) {
  StreamBothCards(false);
  system_->Unplug(0);
  ASSERT_EQ(GrabFirst().first, kFieldReady);
  system_->PlugBack(0, true);
  TakeErrorLines();
  EXPECT_EQ(GrabFirst(), kReadyWithoutError);
  EXPECT_EQ(InputShown(), std::nullopt);
  EXPECT_TRUE(TakeErrorLines().empty());
  EXPECT_EQ(system_->OpenFiles(), 1);
}

}  // namespace
