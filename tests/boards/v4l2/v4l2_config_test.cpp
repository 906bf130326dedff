// The library's settings from the environment.
#include "boards/v4l2/v4l2_config.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Devices is the expected list of nodes, or nullopt where the whole text must be rejected.
struct DevicesCase {
  const char* Name;
  const char* Text;
  std::optional<std::vector<std::string>> Devices;
  friend void PrintTo(const DevicesCase& c, std::ostream* os) { *os << c.Name; }
};

class DevicesTest : public ::testing::TestWithParam<DevicesCase> {};

TEST_P(DevicesTest, ParsesTheListOfNodes) {
  EXPECT_EQ(V4l2Config::ParseDevices(GetParam().Text), GetParam().Devices);
}

using Nodes = std::vector<std::string>;

// An empty text gives an empty list, not a rejection. Entries split on commas only, so colons
// inside a by-path name stay whole, and the space after a comma is dropped. Five entries, an empty
// entry or a trailing comma reject the whole text, so four is the most accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, DevicesTest,
    ::testing::Values(DevicesCase{"Empty", "", Nodes{}},
                      DevicesCase{"One", "/dev/video2", Nodes{"/dev/video2"}},
                      DevicesCase{
                          "ByPathNamesHoldColons",
                          "/dev/v4l/by-path/pci-0000:03:00.0-video-index0, /dev/video1",
                          Nodes{"/dev/v4l/by-path/pci-0000:03:00.0-video-index0", "/dev/video1"}},
                      DevicesCase{"Four", "a,b,c,d", Nodes{"a", "b", "c", "d"}},
                      DevicesCase{"Five", "a,b,c,d,e", std::nullopt},
                      DevicesCase{"EmptyEntry", "/dev/video0,,/dev/video1", std::nullopt},
                      DevicesCase{"TrailingComma", "/dev/video0,", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// The configuration read from `variables` as the environment.
V4l2Config ReadFrom(std::map<std::string, std::string> variables, std::ostream& errors) {
  // Static so the lambda below, which captures nothing, can reach it. Each call replaces the
  // previous variables, so the pointers handed out stay valid only until the next ReadFrom.
  static std::map<std::string, std::string> environment;
  environment = std::move(variables);
  return V4l2Config::Read(
      [](const char* name) -> const char* {
        const auto found = environment.find(name);
        // An absent variable reads as null, as getenv reports it.
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      errors);
}

// Each malformed variable gets one error line naming it, its text and the accepted form, SETTLE_MS
// before TRACE, and keeps its default. The spaces around the format's value are ignored.
TEST(V4l2ConfigTest, ReadsEachVariableAndReportsTheMalformedOnes) {
  std::ostringstream errors;
  const V4l2Config config = ReadFrom({{"MORVANE_V4L2_DEVICES", "/dev/video3"},
                                      {"MORVANE_V4L2_SETTLE_MS", "soon"},
                                      {"MORVANE_V4L2_STOP_STREAMING", "1"},
                                      {"MORVANE_V4L2_TRACE", "yes"},
                                      {"MORVANE_V4L2_FORMAT", " MJPG "}},
                                     errors);
  EXPECT_EQ(config.Devices, Nodes{"/dev/video3"});
  EXPECT_FALSE(config.SettleMillis.has_value()) << "two fields, the default";
  EXPECT_TRUE(config.StopStreaming);
  EXPECT_FALSE(config.Trace);
  EXPECT_EQ(config.Format, V4L2_PIX_FMT_MJPEG);
  EXPECT_EQ(errors.str(),
            "libmorvane-v4l2: MORVANE_V4L2_SETTLE_MS=\"soon\" is malformed (expected "
            "milliseconds, 0 to 10000); using the default.\n"
            "libmorvane-v4l2: MORVANE_V4L2_TRACE=\"yes\" is malformed (expected 1 or 0); using "
            "the default.\n");
  // ParseMillis drops surrounding spaces and refuses negatives, so "-1" gives no value.
  EXPECT_EQ(V4l2Config::ParseMillis(" 80 "), 80);
  EXPECT_EQ(V4l2Config::ParseMillis("-1"), std::nullopt);
}

TEST(V4l2ConfigTest, NamesAFormatByItsCodeOrItsCommonName) {
  // Names are case-sensitive and must match whole: mjpg and nv12 fail, and NV12MM is not read as
  // NV12M. A leading space is accepted, and H264 is not a name the parser knows.
  const std::map<std::string, std::optional<uint32_t>> cases{
      {"MJPG", V4L2_PIX_FMT_MJPEG},
      {"MJPEG", V4L2_PIX_FMT_MJPEG},
      {"BGR3", V4L2_PIX_FMT_BGR24},
      {"BGR24", V4L2_PIX_FMT_BGR24},
      {"XR24", V4L2_PIX_FMT_XBGR32},
      {" YUYV", V4L2_PIX_FMT_YUYV},
      {"mjpg", std::nullopt},
      {"H264", std::nullopt},
      {"", std::nullopt},
      // The 4:2:0 formats: NV12 is the one-buffer form, NM12 and NV12M the planes apart.
      {"NV12", V4L2_PIX_FMT_NV12},
      {"NV21", V4L2_PIX_FMT_NV21},
      {"YU12", V4L2_PIX_FMT_YUV420},
      {"YUV420", V4L2_PIX_FMT_YUV420},
      {"YV12", V4L2_PIX_FMT_YVU420},
      {"YVU420", V4L2_PIX_FMT_YVU420},
      {"NM12", V4L2_PIX_FMT_NV12M},
      {"NV12M", V4L2_PIX_FMT_NV12M},
      {"NM21", V4L2_PIX_FMT_NV21M},
      {"NV21M", V4L2_PIX_FMT_NV21M},
      {"YM12", V4L2_PIX_FMT_YUV420M},
      {"YUV420M", V4L2_PIX_FMT_YUV420M},
      {"YM21", V4L2_PIX_FMT_YVU420M},
      {"YVU420M", V4L2_PIX_FMT_YVU420M},
      {"nv12", std::nullopt},
      {"NV12MM", std::nullopt}};
  for (const auto& [text, format] : cases)
    EXPECT_EQ(V4l2Config::ParseFormat(text), format) << '"' << text << '"';
}

// A node listed twice would make the second grabber find it busy with the first.
TEST(V4l2ConfigTest, ANodeListedTwiceIsSaidAtLoadAndLeftOutTheSecondTime) {
  std::ostringstream errors;
  // /dev/./video0 is taken as the same node as /dev/video0, so it is dropped while /dev/video1
  // keeps its place. The message names the later spelling and gives the node to grabber 1.
  const V4l2Config config =
      ReadFrom({{"MORVANE_V4L2_DEVICES", "/dev/video0,/dev/video1,/dev/./video0"}}, errors);
  EXPECT_EQ(config.Devices, (Nodes{"/dev/video0", "/dev/video1"}));
  EXPECT_EQ(errors.str(),
            "libmorvane-v4l2: MORVANE_V4L2_DEVICES lists /dev/./video0 more than once; it is "
            "grabber 1 only, and the later mention is left out.\n");
}

TEST(V4l2ConfigTest, ShowsALongNodeNameCut) {
  EXPECT_EQ(ShownNode("/dev/video0"), "/dev/video0");
  // A 100,000-character name is shown as its first 256 characters, then "..." and the full length:
  // 256 + 23 = 279 characters in all. A short name is shown unchanged.
  const std::string shown = ShownNode(std::string(100'000, 'x'));
  EXPECT_LT(shown.size(), 300u);
  EXPECT_EQ(shown, std::string(256, 'x') + "... (100000 characters)");
}

}  // namespace
