#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a fake capture device behaves, modelled on the kinds of devices the library meets:
// a multi-input analogue card, a USB grabber and a webcam. Each quirk is a field here,
// so a user's trace of a card can become one more profile.
struct FakeDeviceProfile {
  struct Input {
    std::string name;
    bool hasStandards = true;
    // VIDIOC_ENUMINPUT status while the input is the current one.
    uint32_t status = 0;
    // What VIDIOC_QUERYSTD detects on the input; 0 when it sees nothing.
    v4l2_std_id detected = V4L2_STD_PAL;
  };
  struct Control {
    uint32_t id = 0;
    std::string name;
    uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t defaultValue = 0;
    std::vector<std::string> menu;
  };

  std::string card;
  std::vector<Input> inputs;
  // In the order VIDIOC_ENUM_FMT lists them.
  std::vector<uint32_t> pixelFormats;
  // Delivers single fields (TOP, BOTTOM) as well as interlaced frames.
  bool singleFields = true;
  // Interlaced analogue video; otherwise progressive frames of `frameSizes`.
  bool interlaced = true;
  // Scales to any width and line count up to the standard's; otherwise full size only.
  bool scales = true;
  std::vector<std::pair<int, int>> frameSizes;
  int64_t framePeriodMicros = 33'333;
  // bytesperline: the pixels' bytes plus `linePadding`, rounded up to `lineAlignment`.
  int linePadding = 0;
  int lineAlignment = 1;
  // Switches inputs while buffers exist, as PCI cards do; USB grabbers refuse with EBUSY.
  bool switchesWithBuffers = true;
  std::vector<Control> controls;

  // A 4-input analogue card with PAL and NTSC, GREY, BGR24 and YUYV, scaling, the line
  // lock and signal status of each input, switching while streaming, and a luma filter
  // and saturation V of its own. Card 2 has its signals on other inputs.
  static FakeDeviceProfile AnalogueCard(int card);
  // A USB grabber: two inputs, YUYV interlaced frames of full size only, refusing to
  // switch inputs while buffers exist.
  static FakeDeviceProfile UsbGrabber();
  // A webcam: one input without standards, YUYV in discrete sizes, no fields, and a test
  // pattern with colour bars.
  static FakeDeviceProfile Webcam();
};

// The nodes of a fake machine, /dev/video0 onwards: capture devices, and nodes that are
// no capture devices (metadata, VBI) for the scan to skip.
struct FakeMachine {
  struct Node {
    std::optional<FakeDeviceProfile> capture;
    // device_caps of a node that is no capture device.
    uint32_t otherCaps = 0;
  };
  std::vector<Node> nodes;

  // "analog4": two 4-input analogue cards and a VBI node; "usb": one USB grabber;
  // "webcam": a webcam and its metadata node. Nothing for another name.
  static std::optional<FakeMachine> Named(const std::string& name);
};
