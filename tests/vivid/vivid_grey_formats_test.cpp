// Grey pictures through libmorvane-v4l2.so look alike whatever pixel format the device
// gives: vivid's grey ramp, black to white across the line, captured as GREY (full range)
// and as YUYV and NV12 (whose luma runs from 16 to 235), each in a process of its own, as
// the library takes its format from the environment when it loads. The library's path
// comes from VIVID_LIBRARY; the first capture node is the grabber.
//
// The ramp has no colour, so every format's luma is the same level: vivid's colour bars
// would not do, as it weighs the colours for GREY by BT.709 and for YUV by BT.601.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/boards/contract/grab_helpers.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/video_node.h"

namespace {

using board_test::Grab;
using board_test::Picture;
using board_test::SetImage;
using board_test::Unused;
using board_test::Window;
using morvane::kGrey8;

constexpr int kWidth = 720;
constexpr int kHeight = 288;

// The grey top field of grabber 1's S-Video input, the library capturing in `format` from
// `node` alone; in the process that calls it. Empty when a step failed.
std::vector<uint8_t> GreyField(const std::string& node, const char* format) {
  setenv("MORVANE_V4L2_FORMAT", format, 1);
  setenv("MORVANE_V4L2_DEVICES", node.c_str(), 1);
  const char* library = std::getenv("VIVID_LIBRARY");
  const auto driver = board_test::LoadDriver(library ? library : "");
  if (!driver || driver->Set_Channel(1, 2) != 0 ||
      SetImage(*driver, 1, Window(kWidth, kHeight, kWidth, kHeight, kGrey8), Unused(kGrey8)) != 0)
    return {};
  // The first picture of a new stream may still be settling: take the second.
  Grab(*driver, 1, kWidth, kHeight, 1);
  const Picture picture = Grab(*driver, 1, kWidth, kHeight, 1);
  if (::testing::Test::HasFailure()) return {};
  return picture.Bytes;
}

// GreyField in a child process, its bytes handed back through a pipe.
std::optional<std::vector<uint8_t>> GreyFieldApart(const std::string& node, const char* format) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(ends[0]);
    const std::vector<uint8_t> bytes = GreyField(node, format);
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(ends[1], bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    std::fflush(stdout);
    _exit(!bytes.empty() && written == bytes.size() ? 0 : 1);
  }
  close(ends[1]);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65'536];
  for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return bytes;
}

TEST(VividGreyFormatsTest, GreyFromGreyYuyvAndNv12LiesWithinThreeLevels) {
  const std::vector<std::string> nodes = CaptureNodePaths();
  ASSERT_FALSE(nodes.empty());
  {
    const VideoNode node(nodes.front());
    ASSERT_TRUE(node.IsOpen()) << node.Path();
    ASSERT_EQ(SetControl(node, kOsdTextMode, kOsdNone), 0);
    ASSERT_TRUE(SetMenuControl(node, "Test Pattern", "Gray Ramp"));
  }
  const char* const kFormats[] = {"GREY", "YUYV", "NV12"};
  std::vector<std::vector<uint8_t>> fields;
  for (const char* format : kFormats) {
    const auto field = GreyFieldApart(nodes.front(), format);
    ASSERT_TRUE(field.has_value()) << format;
    ASSERT_EQ(field->size(), size_t{kWidth} * kHeight) << format;
    fields.push_back(*field);
  }
  ShowBars(VideoNode(nodes.front()));

  // vivid's first line of a field is not part of the pattern; rows lie bottom-up.
  const auto row = [](const std::vector<uint8_t>& field, int y) {
    return field.data() + static_cast<size_t>(kHeight - 1 - y) * kWidth;
  };
  for (size_t f = 0; f < fields.size(); ++f) {
    const uint8_t* middle = row(fields[f], kHeight / 2);
    std::printf("%s: grey %d at the left, %d in the middle, %d at the right\n", kFormats[f],
                middle[0], middle[kWidth / 2], middle[kWidth - 1]);
    EXPECT_LE(*std::min_element(middle, middle + kWidth), 3) << kFormats[f] << " reaches black";
    EXPECT_GE(*std::max_element(middle, middle + kWidth), 252) << kFormats[f] << " reaches white";
  }
  for (size_t a = 0; a < fields.size(); ++a)
    for (size_t b = a + 1; b < fields.size(); ++b) {
      int widest = 0;
      for (int y = 2; y < kHeight - 2; ++y)
        for (int x = 0; x < kWidth; ++x)
          widest = std::max(widest, std::abs(row(fields[a], y)[x] - row(fields[b], y)[x]));
      std::printf("%s against %s: at most %d levels apart\n", kFormats[a], kFormats[b], widest);
      EXPECT_LE(widest, 3) << kFormats[a] << " against " << kFormats[b];
    }
}

}  // namespace
