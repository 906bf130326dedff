// libmorvane-v4l2.so on one vivid capture node while its device goes away and comes back,
// as a USB grabber does when it is unplugged and plugged in again: vivid's Disconnect
// button with the node removed, then vivid itself removed and loaded again. Meanwhile every
// grab ends with snow, the grabber reports no signal and its device lost, and nothing is
// an error; the library lets go of the node, so that the module can be removed; and the
// bars come back within seconds of vivid's return, on the input the program chose.
//
// It removes and loads vivid itself, so it runs in a process of its own: the library's
// path in VIVID_LIBRARY, vivid's module and the file of its options (inside the test
// machine) in VIVID_MODULE and VIVID_OPTIONS_FILE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/video_node.h"

namespace {

using board_test::kGrey8;
using board_test::Picture;
using board_test::SetImage;
using board_test::Unused;
using board_test::Window;
using Clock = std::chrono::steady_clock;

// vivid's white bar in GREY, centred at x = 45 of a 720-pixel line.
constexpr int kWhite = 0xbe;
constexpr int kTolerance = 2;
constexpr int kWidth = 720;
constexpr int kLines = 288;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Runs a command of the test machine's shell; true when it exits 0.
bool RunCommand(const std::string& command) {
  std::cout << "$ " << command << std::endl;
  return std::system(command.c_str()) == 0;
}

// What one grab gave, and what the grabber said about it.
struct GrabResult {
  bool Delivered = false;
  int16_t Error = 0;
  int16_t Signal = 0;
  int16_t Lost = 0;
  Picture Shown;

  bool ShowsTheBars() const {
    return Delivered && Error == 0 && std::abs(Shown.Bgr(45, kLines / 2)[0] - kWhite) <= kTolerance;
  }
};

class VividUnplugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto nodes = CaptureNodePaths();
    ASSERT_FALSE(nodes.empty()) << "no vivid capture node";
    node_ = nodes.back();
    // The library is given this one node, so it holds nothing else of vivid's open.
    setenv("MORVANE_V4L2_DEVICES", node_.c_str(), 1);
    driver_ = board_test::LoadDriver(Environment("VIVID_LIBRARY"));
    ASSERT_NE(driver_, nullptr);
    ASSERT_EQ(driver_->Max_Device_Number(), 1);
    ASSERT_EQ(driver_->Set_Channel(1, 2), 0);
    ShowTheBars();
    ASSERT_EQ(SetImage(*driver_, 1, Window(kWidth, kLines, kWidth, kLines, kGrey8), Unused(kGrey8)),
              0);
  }

  // vivid's bars, set through a node of the test's own that is closed again at once.
  void ShowTheBars() const {
    const VideoNode own(node_);
    ASSERT_TRUE(own.IsOpen()) << node_;
    ShowBars(own);
  }

  // One grab as the live loop makes it: start, poll for a second at most, stop.
  GrabResult GrabOnce() const {
    GrabResult result;
    Picture& picture = result.Shown;
    picture = {kWidth, kLines, 1, {}};
    const auto size = static_cast<size_t>(picture.RowBytes()) * kLines;
    uint8_t* buffer = driver_->GetPictureBufferAddress(1, static_cast<int32_t>(size));
    if (!buffer) {
      result.Error = driver_->Get_Error();
      return result;
    }
    int16_t status = driver_->Start_Grabber(1);
    const auto limit = Clock::now() + std::chrono::seconds(1);
    while (status >= 0 && status != board_test::kFieldReady && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      status = driver_->Data_Present(1);
    }
    result.Delivered = status == board_test::kFieldReady;
    picture.Bytes.assign(buffer, buffer + size);
    driver_->Stop_Grabber(1);
    result.Error = driver_->Get_Error();
    result.Signal = driver_->Get_Signal_Status(1);
    result.Error = result.Error ? result.Error : driver_->Get_Error();
    result.Lost = driver_->Get_Device_Lost(1);
    return result;
  }

  // Grabs while the device is away: snow each time, no signal, no error.
  void ExpectAwayFor(std::chrono::milliseconds span, const char* when) const {
    const auto end = Clock::now() + span;
    int grabs = 0;
    do {
      const GrabResult away = GrabOnce();
      EXPECT_TRUE(away.Delivered) << when;
      EXPECT_EQ(away.Error, 0) << when;
      EXPECT_EQ(away.Signal, 0) << when;
      EXPECT_EQ(away.Lost, 1) << when;
      ++grabs;
    } while (Clock::now() < end);
    std::cout << when << ": " << grabs << " grabs of snow" << std::endl;
  }

  std::string node_;
  std::unique_ptr<LibraryDriver> driver_;
};

TEST_F(VividUnplugTest, NoSignalWhileTheDeviceIsAwayAndItsPicturesWhenItIsBack) {
  const GrabResult before = GrabOnce();
  ASSERT_TRUE(before.ShowsTheBars()) << "error " << before.Error;

  {
    const VideoNode own(node_);
    const auto disconnect = FindControl(own, "Disconnect");
    if (!disconnect) GTEST_SKIP() << "this vivid has no Disconnect button";
    ASSERT_EQ(SetControl(own, disconnect->id, 1), 0);
  }
  // vivid's Disconnect makes every call answer ENODEV but leaves the node in place; the
  // node of an unplugged USB device goes, so it goes here as the system would take it.
  ASSERT_EQ(unlink(node_.c_str()), 0) << node_;
  ExpectAwayFor(std::chrono::milliseconds(300), "after Disconnect");

  // The module can go only when nothing holds its nodes open: the library let go.
  ASSERT_TRUE(RunCommand("rmmod vivid"));
  EXPECT_NE(access(node_.c_str(), F_OK), 0) << node_ << " is still there";
  ExpectAwayFor(std::chrono::milliseconds(500), "without vivid");

  std::ifstream optionsFile(Environment("VIVID_OPTIONS_FILE"));
  std::stringstream options;
  options << optionsFile.rdbuf();
  std::string words = options.str();
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  ASSERT_TRUE(RunCommand("insmod " + Environment("VIVID_MODULE") + " " + words));
  const auto back = Clock::now();
  ShowTheBars();

  bool shown = false;
  while (!shown && Clock::now() - back < std::chrono::seconds(10)) {
    const GrabResult grab = GrabOnce();
    EXPECT_EQ(grab.Error, 0);
    shown = grab.ShowsTheBars();
  }
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count();
  EXPECT_TRUE(shown) << "the bars did not come back within 10 s of vivid's return";
  std::cout << "the bars came back " << millis << " ms after vivid was loaded again" << std::endl;
  EXPECT_EQ(driver_->Get_Device_Lost(1), 0);
  EXPECT_EQ(driver_->Get_Signal_Status(1), 3);
}

}  // namespace
