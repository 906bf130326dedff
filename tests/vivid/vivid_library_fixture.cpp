#include "tests/vivid/vivid_library_fixture.h"

#include <cstdlib>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"

namespace {

// The library, loaded at the first test that asks; null where it did not load.
LibraryDriver* Library() {
  static const std::unique_ptr<LibraryDriver> kDriver = [] {
    const char* path = std::getenv("VIVID_LIBRARY");
    return board_test::LoadDriver(path ? path : "");
  }();
  return kDriver.get();
}

}  // namespace

void VividLibraryFixture::SetUp() {
  LibraryDriver* driver = Library();
  ASSERT_NE(driver, nullptr) << "VIVID_LIBRARY names no library that loads";
  ASSERT_EQ(driver->Max_Device_Number(), 4);
  nodes_ = CaptureNodePaths();
  ASSERT_EQ(nodes_.size(), 4u);
  driver_ = driver;
}

std::unique_ptr<VideoNode> VividLibraryFixture::NodeOf(int16_t grabber) const {
  auto node = std::make_unique<VideoNode>(nodes_[static_cast<size_t>(grabber - 1)]);
  EXPECT_TRUE(node->IsOpen()) << node->Path();
  return node;
}

void VividLibraryFixture::ShowBars(const VideoNode& node) {
  EXPECT_EQ(SetControl(node, kOsdTextMode, kOsdNone), 0);
  EXPECT_EQ(SetControl(node, kTestPattern, kBars75), 0);
}
