// Which devices are grabbers 1 to 4: the nodes configured, or the capture nodes found.
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "tests/boards/v4l2/fake_machine_test.h"

namespace {

class DeviceListTest : public FakeMachineTest {};

// analog4 has two capture nodes besides its VBI node, and webcam has one besides its metadata
// node. Of five USB grabbers only four are kept, and the fifth is closed again, leaving four files
// open.
TEST_F(DeviceListTest, ScanningKeepsCaptureNodesThatStreamAtMostFour) {
  Load("analog4");
  EXPECT_EQ(boards_->Max_Device_Number(), 2) << "the VBI node is no grabber";
  Load("webcam");
  EXPECT_EQ(boards_->Max_Device_Number(), 1) << "the metadata node is no grabber";
  FakeMachine five;
  for (int n = 0; n < 5; ++n) five.Nodes.push_back({FakeDeviceProfile::UsbGrabber(), 0});
  Load(five);
  EXPECT_EQ(boards_->Max_Device_Number(), 4);
  EXPECT_EQ(system_->OpenFiles(), 4) << "the grabbers stay open, the fifth is closed";
  EXPECT_EQ(errors_.str(), "");
}

// Configured nodes are taken as listed, /dev/video9 included, without opening any. Reading an
// adjustment opens nothing, and the first setter opens only grabber 1's node, /dev/video1, where
// channel 2 is input 1.
TEST_F(DeviceListTest, ConfiguredNodesAreOpenedOnFirstUseOnly) {
  V4l2Config config;
  config.Devices = {"/dev/video1", "/dev/video0", "/dev/video9"};
  Load("analog4", config);
  EXPECT_EQ(boards_->Max_Device_Number(), 3);
  EXPECT_EQ(boards_->Get_Brightness(1), 0) << "adjustments read before Initialize";
  EXPECT_EQ(system_->OpenFiles(), 0);
  EXPECT_EQ(boards_->Set_Channel(1, 2), 0);
  EXPECT_EQ(system_->OpenFiles(), 1);
  EXPECT_EQ(system_->Device(1).CurrentInput(), 1) << "grabber 1 is the node named first";
  EXPECT_EQ(boards_->Get_Signal_Status(1), 3) << "card 2 has its signal on input 2";
  EXPECT_EQ(boards_->Get_Error(), 0);
}

// With no devices, grabber 1 still takes input settings without an error. A channel on it, or any
// setting on grabber 2, leaves error 4.
TEST_F(DeviceListTest, WithoutDevicesGrabberOnesInputSettingsAreTakenAndNothingElse) {
  Load(FakeMachine{});
  EXPECT_EQ(boards_->Set_Composite(1), 0);
  EXPECT_EQ(boards_->Set_LDec(1, 1), 0);
  EXPECT_EQ(boards_->Get_Error(), 0);
  EXPECT_EQ(boards_->Max_Device_Number(), 0);
  boards_->Set_Channel(1, 1);
  EXPECT_EQ(boards_->Get_Error(), 4);
  boards_->Set_LDec(2, 1);
  EXPECT_EQ(boards_->Get_Error(), 4);
}

// Remembered settings are kept by these names: each device has its own, and a device
// keeps its name when its node number changes.
TEST_F(DeviceListTest, EveryGrabberIsNamedByItsDevicesStableNameElseItsNode) {
  Load("analog4");
  ASSERT_EQ(boards_->Max_Device_Number(), 2);
  EXPECT_TRUE(boards_->DeviceName(1).starts_with("/dev/v4l/by-path/"));
  EXPECT_NE(boards_->DeviceName(1), boards_->DeviceName(2));
  // A grabber past the last device has an empty name.
  EXPECT_EQ(boards_->DeviceName(3), "");

  std::optional<FakeMachine> plain = FakeMachine::Named("analog4");
  ASSERT_TRUE(plain);
  plain->StableNames = false;
  Load(*plain);
  EXPECT_EQ(boards_->DeviceName(1), "/dev/video0");
  EXPECT_EQ(boards_->DeviceName(2), "/dev/video1");

  Load("usb");
  const std::string name = boards_->DeviceName(1);
  // The device returns at another node; a new V4l2Boards scans afresh and must still give it its
  // earlier name.
  system_->Unplug(0);
  ASSERT_NE(system_->PlugBack(0, true), 0);
  // The next start finds the device at its new node.
  boards_ = std::make_unique<V4l2Boards>(*system_, V4l2Config{}, errors_);
  ASSERT_EQ(boards_->Max_Device_Number(), 1);
  EXPECT_EQ(boards_->DeviceName(1), name);
}

}  // namespace
