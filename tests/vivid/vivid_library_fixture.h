#pragma once

// libmorvane-v4l2.so on vivid's four capture nodes (grabbers 1..4), loaded once for the
// whole test program from the path in VIVID_LIBRARY. A test whose library did not load,
// or did not find the four nodes, fails in its set-up and does not run.

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/grabber_driver.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/video_node.h"

// The pixel format MORVANE_V4L2_FORMAT makes the library capture in, for the names the
// suites give it (NV12, NV12M, YUV420); GREY, vivid's own choice for grey pictures, when
// it is not set.
uint32_t GreyPictureSource();
// vivid's 75 % bars, left to right, in grey pictures: from its GREY frames (BT.709
// weights), or from the luma of its YUV frames (BT.601 weights), which grey pictures take
// from studio range to full range.
const std::array<int, 8>& GreyBars();
// How far a picture's levels may lie from the bars': further from YUV frames, whose
// saturated colours vivid encodes up to 3 levels of luma away from its RGB frames, and
// more once the luma is stretched to full range.
int BarsTolerance();

class VividLibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // Whether the set-up passed; a tear-down asks before it touches the driver.
  bool Loaded() const { return driver_ != nullptr; }
  GrabberDriver& Driver() const { return *driver_; }

  // The node of a grabber, opened beside the library to work vivid's own controls.
  std::unique_ptr<VideoNode> NodeOf(int16_t grabber) const;

 private:
  GrabberDriver* driver_ = nullptr;
  std::vector<std::string> nodes_;
};
