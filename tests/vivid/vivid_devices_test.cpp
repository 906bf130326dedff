// The boards the test machine sets up: four vivid capture nodes among the video nodes,
// each with a TV tuner on input 0 and S-Video on inputs 1 to 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/video_node.h"

namespace {

// Each node's card is printed before the asserts, so the list still shows when the count is wrong.
// More nodes than capture nodes shows that the scan filters the nodes.
TEST(VividDevicesTest, ScanKeepsTheFourCaptureNodesAndSkipsTheOthers) {
  const auto all = VideoNodePaths();
  const auto capture = CaptureNodePaths();
  for (const auto& path : all) {
    VideoNode node(path);
    // A node that failed to open prints an empty card, because Capabilities answers zeroed fields.
    std::cout << path << ": " << reinterpret_cast<const char*>(node.Capabilities().card)
              << (std::find(capture.begin(), capture.end(), path) != capture.end() ? " (capture)"
                                                                                   : "")
              << "\n";
  }
  ASSERT_EQ(capture.size(), 4u);
  EXPECT_GT(all.size(), capture.size()) << "the machine should also have nodes to skip";
}

TEST(VividDevicesTest, EachBoardHasATunerThenThreeSVideoInputsWithPalAndNtsc) {
  for (const auto& path : CaptureNodePaths()) {
    SCOPED_TRACE(path);
    VideoNode node(path);
    ASSERT_TRUE(node.IsOpen()) << "open failed, errno " << node.OpenError();
    const auto inputs = node.Inputs();
    ASSERT_EQ(inputs.size(), 4u);
    for (const auto& input : inputs) {
      SCOPED_TRACE(reinterpret_cast<const char*>(input.name));
      // The S-Video inputs report the camera type.
      EXPECT_EQ(input.type, input.index == 0 ? V4L2_INPUT_TYPE_TUNER : V4L2_INPUT_TYPE_CAMERA);
      EXPECT_TRUE(input.capabilities & V4L2_IN_CAP_STD);
      EXPECT_EQ(input.std & V4L2_STD_PAL, V4L2_STD_PAL);
      EXPECT_EQ(input.std & V4L2_STD_NTSC_M, V4L2_STD_NTSC_M);
    }
    // A refusal at index 4 confirms that there are exactly four inputs.
    EXPECT_FALSE(node.Input(4).has_value());
  }
}

}  // namespace
