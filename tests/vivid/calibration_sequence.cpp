/*
 * Drives a GrabberDriver through a fixed calibration run and reduces library traces to lines that
 * can be compared across devices. Calls wraps each driver call: it checks the answer and then
 * reads Get_Error, so an error is charged to the call just made. Grab starts the grabber, polls
 * Data_Present and stops it. ComparableCalls keeps trace lines whose ioctl answers do not depend
 * on timing or on the device, and strips the arguments that do.
 */
#include "tests/vivid/calibration_sequence.h"

#include <array>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "abi/morvane_abi.h"
#include "driver/grabber_driver.h"

namespace {

using morvane::kFieldReady;
using morvane::kFrameReady;
using morvane::kGrey8;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;
using morvane::kRgb24;

// Every call in the sequence goes to this one grabber.
constexpr int16_t kGrabber = 1;

class Calls {
 public:
  explicit Calls(GrabberDriver& driver) : driver_(driver) {}

  void Expect(const char* what, int16_t answer) {
    // Get_Error is read after every call, even one that answered 0. A driver that holds an error
    // until it is read therefore has that error reported against this call, not a later one.
    if (answer != 0) Failures.push_back(std::string(what) + " answered " + std::to_string(answer));
    if (const int16_t error = driver_.Get_Error())
      Failures.push_back(std::string(what) + ": error " + std::to_string(error));
  }

  // Starts the grabber and polls until a picture is ready (2 s at most).
  void Grab(const char* what, int16_t ready) {
    Expect("Start_Grabber", driver_.Start_Grabber(kGrabber));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int16_t answer = 0;
    // Polls every 2 ms. A driver that never answers `ready` costs the full 2 s and leaves one
    // failure line, and the grabber is stopped either way.
    while ((answer = driver_.Data_Present(kGrabber)) != ready &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (answer != ready)
      Failures.push_back(std::string(what) + ": Data_Present answered " + std::to_string(answer));
    Expect("Stop_Grabber", driver_.Stop_Grabber(kGrabber));
  }

  std::vector<std::string> Failures;

 private:
  GrabberDriver& driver_;
};

}  // namespace

std::vector<std::string> RunCalibrationSequence(GrabberDriver& driver) {
  Calls calls(driver);
  // With no grabber nothing else is called, and this single line is the whole answer.
  if (driver.Max_Device_Number() < 1) return {"Max_Device_Number answered no grabber"};
  calls.Expect("Initialize", driver.Initialize(kGrabber));
  calls.Expect("Set_Channel 3", driver.Set_Channel(kGrabber, 3));
  // The sequence expects Get_Signal_Status to read 3 right after channel 3 is selected. Any other
  // reading adds one failure line.
  if (driver.Get_Signal_Status(kGrabber) != 3) calls.Failures.push_back("no signal on channel 3");
  calls.Expect("Set_Image PAL grey field",
               driver.Set_Image(kGrabber, 0, 0, 384, 288, 384, 288, kGrey8, 0, 0, 0, 0, 0, 0,
                                kGrey8, kPAL_BDGHI, 0, 1));
  // The buffer is 768 × 576 × 3 = 1327104 bytes, more than the largest image asked here: 640 × 480
  // RGB24 = 921600.
  if (!driver.GetPictureBufferAddress(kGrabber, 768 * 576 * 3))
    calls.Failures.push_back("no picture buffer");
  calls.Grab("grey field", kFieldReady);
  calls.Expect("Set_Channel 4 while streaming", driver.Set_Channel(kGrabber, 4));
  // A second grab right after the switch checks that pictures still arrive on the new channel.
  calls.Grab("grey field after the switch", kFieldReady);
  calls.Expect("Set_Image NTSC colour frame",
               driver.Set_Image(kGrabber, 0, 0, 640, 240, 640, 240, kRgb24, 0, 0, 640, 240, 640,
                                240, kRgb24, kNTSC_M, 1, 1));
  calls.Grab("colour frame", kFrameReady);
  calls.Expect("Set_Color_System PAL while streaming",
               driver.Set_Color_System(kGrabber, kPAL_BDGHI));
  calls.Grab("colour frame in PAL", kFrameReady);
  return calls.Failures;
}

std::vector<std::string> ComparableCalls(const std::string& trace) {
  // Group 1 is the request, group 2 its arguments, group 3 the result, and group 4 an optional
  // word after the result. Lines for any other request do not match and are dropped. The regexes
  // are static, so they are compiled once.
  static const std::regex kCall(
      R"(/dev/\S+ (VIDIOC_(?:S_INPUT|G_INPUT|S_STD|G_STD|S_FMT|G_FMT|REQBUFS|STREAMON|STREAMOFF))(.*) -> (-?\d+)( \w+)?)");
  static const std::regex kBytesPerLine(R"( bytesperline=\d+ sizeimage=\d+)");
  static const std::regex kBufferCount(R"( count=\d+)");
  std::vector<std::string> calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kCall)) continue;
    // Example: "/dev/video0 VIDIOC_REQBUFS count=4 -> 0" becomes "VIDIOC_REQBUFS -> 0".
    std::string arguments = std::regex_replace(match[2].str(), kBytesPerLine, "");
    arguments = std::regex_replace(arguments, kBufferCount, "");
    calls.push_back(match[1].str() + arguments + " -> " + match[3].str() + match[4].str());
  }
  return calls;
}
