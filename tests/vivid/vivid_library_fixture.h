#pragma once

// libmorvane-v4l2.so on vivid's four capture nodes (grabbers 1..4), loaded once for the
// whole test program from the path in VIVID_LIBRARY. A test whose library did not load,
// or did not find the four nodes, fails in its set-up and does not run.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/grabber_driver.h"
#include "tests/vivid/video_node.h"

// vivid's own controls, which have no standard ids.
constexpr uint32_t kTestPattern = 0x00f0f000;
constexpr uint32_t kOsdTextMode = 0x00f0f001;
constexpr int32_t kBars75 = 0;
constexpr int32_t kOsdNone = 2;

class VividLibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // Whether the set-up passed; a tear-down asks before it touches the driver.
  bool Loaded() const { return driver_ != nullptr; }
  GrabberDriver& Driver() const { return *driver_; }

  // The node of a grabber, opened beside the library to work vivid's own controls.
  std::unique_ptr<VideoNode> NodeOf(int16_t grabber) const;
  // Shows the 75 % bars without the text vivid writes over them.
  static void ShowBars(const VideoNode& node);

 private:
  GrabberDriver* driver_ = nullptr;
  std::vector<std::string> nodes_;
};
