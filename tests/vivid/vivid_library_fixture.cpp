/*
 * Loads the driver library once for the whole program and gives each vivid test it, along with the
 * four capture node paths. The format helpers let bar checks follow whichever format
 * MORVANE_V4L2_FORMAT forces. SetUp must pass before Driver() or NodeOf() is used, since both rely
 * on the driver_ and nodes_ it fills.
 */
#include "tests/vivid/vivid_library_fixture.h"

#include <cstdlib>
#include <string>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"

namespace {

// The library, loaded at the first test that asks; null where it did not load.
LibraryDriver* Library() {
  // A function-local static is built on the first call only, so a failed load is not retried and
  // every later test sees null.
  static const std::unique_ptr<LibraryDriver> kDriver = [] {
    const char* path = std::getenv("VIVID_LIBRARY");
    return board_test::LoadDriver(path ? path : "");
  }();
  return kDriver.get();
}

}  // namespace

uint32_t GreyPictureSource() {
  const char* forced = std::getenv("MORVANE_V4L2_FORMAT");
  if (!forced) return V4L2_PIX_FMT_GREY;
  const std::string name = forced;
  if (name == "NV12") return V4L2_PIX_FMT_NV12;
  if (name == "NV12M") return V4L2_PIX_FMT_NV12M;
  if (name == "YUV420") return V4L2_PIX_FMT_YUV420;
  ADD_FAILURE() << "MORVANE_V4L2_FORMAT=" << name << " is not one the vivid suites know";
  return 0;
}

const std::array<int, 8>& GreyBars() {
  static constexpr std::array<int, 8> kFromGrey{0xbe, 0xb0, 0x95, 0x88, 0x36, 0x28, 0x0d, 0x00};
  // vivid's luma {179, 160, 130, 111, 83, 64, 34, 16} stretched from studio to full range.
  static constexpr std::array<int, 8> kFromLuma{190, 168, 133, 111, 78, 56, 21, 0};
  return GreyPictureSource() == V4L2_PIX_FMT_GREY ? kFromGrey : kFromLuma;
}

int BarsTolerance() {
  return GreyPictureSource() == V4L2_PIX_FMT_GREY ? 2 : 5;
}

void VividLibraryFixture::SetUp() {
  LibraryDriver* driver = Library();
  ASSERT_NE(driver, nullptr) << "VIVID_LIBRARY names no library that loads";
  ASSERT_EQ(driver->Max_Device_Number(), 4);
  nodes_ = CaptureNodePaths();
  ASSERT_EQ(nodes_.size(), 4u);
  driver_ = driver;
}

std::unique_ptr<VideoNode> VividLibraryFixture::NodeOf(int16_t grabber) const {
  // Grabbers are numbered from 1, so grabber 1 opens nodes_[0]; callers pass 1..4 to stay inside
  // the four paths SetUp checked.
  auto node = std::make_unique<VideoNode>(nodes_[static_cast<size_t>(grabber - 1)]);
  EXPECT_TRUE(node->IsOpen()) << node->Path();
  return node;
}
