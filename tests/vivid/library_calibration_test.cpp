// The fake 4-input card against vivid: the calibration sequence run through the V4L2
// library's test twin must ask the same ioctls and get the same answers that the library
// got from vivid (tests/vivid/library_trace_vivid.txt, recorded in the test machine by
// the suite "calibration"), apart from the differences listed in VividQuirksLeftOut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "driver/library_driver.h"
#include "tests/vivid/calibration_sequence.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The library's trace of the sequence on the fake card: its stderr while it runs.
// One board, as in the test machine.
std::string FakeCardTrace() {
  setenv("MORVANE_V4L2_TRACE", "1", 1);
  setenv("MORVANE_V4L2_FAKE_PROFILE", "analog4", 1);
  setenv("MORVANE_V4L2_DEVICES", "/dev/video0", 1);
  std::string error;
  const auto driver = LibraryDriver::LoadFrom(MORVANE_V4L2_FAKE_PATH, &error);
  EXPECT_NE(driver, nullptr) << error;
  if (!driver) return {};
  std::FILE* capture = std::tmpfile();
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(capture), STDERR_FILENO);
  const auto failures = RunCalibrationSequence(*driver);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  for (const auto& failure : failures) ADD_FAILURE() << failure;
  std::string trace;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) trace += static_cast<char>(c);
  std::fclose(capture);
  return trace;
}

std::string Lines(const std::vector<std::string>& calls) {
  std::string text;
  for (const auto& call : calls) text += call + "\n";
  return text;
}

// Where vivid differs from the fake 4-input card on purpose. The fake card switches its
// input while streaming, as multi-input PCI cards do (the fake USB grabber refuses, as
// vivid does), and keeps its format across a switch, where vivid goes back to 720 pixels
// a line. On vivid the library therefore stops streaming, frees the buffers, switches,
// sets its format again, reads the input and format back and restarts: that block becomes
// the plain switch the fake card sees. And the program in the test machine ended, letting the
// device go.
std::string VividQuirksLeftOut(const std::string& calls) {
  static const std::regex kRefusedSwitch(
      "VIDIOC_S_INPUT index=(\\d+) -> -1 EBUSY\n"
      "VIDIOC_STREAMOFF type=1 -> 0\n"
      "VIDIOC_REQBUFS memory=1 -> 0\n"
      "(VIDIOC_S_INPUT index=\\1 -> 0\n"
      "VIDIOC_G_STD [^\n]*\n)"
      "VIDIOC_G_FMT [^\n]*\n"
      "VIDIOC_S_FMT [^\n]*\n"
      "(VIDIOC_G_FMT [^\n]*\n)"
      "VIDIOC_G_STD [^\n]*\n"
      "VIDIOC_G_INPUT [^\n]*\n"
      "VIDIOC_G_FMT [^\n]*\n"
      "VIDIOC_REQBUFS memory=1 -> 0\n"
      "VIDIOC_STREAMON type=1 -> 0\n");
  // The program in the test machine ended, and the library let the device go; the test
  // twin stays loaded in this process.
  static const std::regex kLetGo("VIDIOC_STREAMOFF type=1 -> 0\nVIDIOC_REQBUFS memory=1 -> 0\n$");
  return std::regex_replace(std::regex_replace(calls, kRefusedSwitch, "$2$3"), kLetGo, "");
}

TEST(LibraryCalibrationTest, FakeCardAnswersTheLibraryAsVividDid) {
  const std::string vivid = ReadFile(VIVID_LIBRARY_TRACE);
  ASSERT_FALSE(vivid.empty()) << VIVID_LIBRARY_TRACE;
  const auto expected = ComparableCalls(vivid);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Lines(ComparableCalls(FakeCardTrace())), VividQuirksLeftOut(Lines(expected)));
}

}  // namespace
