#include "boards/stream/stream_boards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "boards/stream/stream_sources_file.h"

namespace {

struct NameCase {
  const char* Name;
  const char* Sources;
  // What Get_Device_Name answers for grabbers 1, 2, ... and one past the last.
  std::vector<std::string> Named;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamDeviceNameTest : public ::testing::TestWithParam<NameCase> {};

// The sources are closed ports on this machine and files that are not there: the readers
// give up at once and wait, never reached by the names.
TEST_P(StreamDeviceNameTest, NamesEachGrabberByItsCameraWithoutUserOrPassword) {
  std::ostringstream errors;
  StreamBoards boards(StreamSourcesFile::Parse(GetParam().Sources, "streams.conf", errors),
                      StreamReader::Settings{std::chrono::milliseconds(200), false}, errors,
                      errors);
  std::vector<std::string> named;
  for (int16_t grabber = 1; grabber <= static_cast<int16_t>(GetParam().Named.size()); ++grabber)
    named.push_back(boards.DeviceName(grabber));
  EXPECT_EQ(named, GetParam().Named);
  for (const std::string& name : named) EXPECT_EQ(name.find("secret"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StreamDeviceNameTest,
    ::testing::Values(
        NameCase{"OneCameraEach",
                 "1 1 rtsp://admin:secret@127.0.0.1:9/a\n"
                 "2 1 http://viewer@127.0.0.1:9/b.mjpg\n"
                 "3 1 /nowhere/demo.mp4\n",
                 {"rtsp://127.0.0.1:9/a", "http://127.0.0.1:9/b.mjpg", "/nowhere/demo.mp4", ""}},
        NameCase{"TheLowestChannelNamesTheGrabber",
                 "1 5 rtsp://127.0.0.1:9/five\n1 2 rtsp://u:secret@127.0.0.1:9/two\n",
                 {"rtsp://127.0.0.1:9/two", ""}},
        NameCase{"AGrabberWithoutSources", "3 1 /nowhere/c.mp4\n", {"", "", "/nowhere/c.mp4"}},
        // The same camera twice would share what the program remembers of it: the second
        // grabber goes by its number.
        NameCase{"TheSameCameraOnTwoLines",
                 "1 1 rtsp://u:secret@127.0.0.1:9/a\n2 1 rtsp://127.0.0.1:9/a?transport=udp\n",
                 {"rtsp://127.0.0.1:9/a", ""}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
