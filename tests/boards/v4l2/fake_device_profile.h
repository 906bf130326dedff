#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a fake capture device behaves, modelled on the kinds of devices the library meets:
// a multi-input analogue card, a USB grabber and a webcam. Each quirk is a field here,
// so a user's trace of a card can become one more profile.
struct FakeDeviceProfile {
  struct Input {
    std::string Name;
    bool HasStandards = true;
    // VIDIOC_ENUMINPUT status while the input is the current one.
    uint32_t Status = 0;
    // What VIDIOC_QUERYSTD detects on the input; 0 when it sees nothing.
    v4l2_std_id Detected = V4L2_STD_PAL;
  };
  struct Control {
    uint32_t Id = 0;
    std::string Name;
    uint32_t Type = V4L2_CTRL_TYPE_INTEGER;
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t Step = 1;
    int32_t DefaultValue = 0;
    std::vector<std::string> Menu;
  };

  std::string Card;
  std::vector<Input> Inputs;
  // In the order VIDIOC_ENUM_FMT lists them.
  std::vector<uint32_t> PixelFormats;
  // Delivers single fields (TOP, BOTTOM) as well as interlaced frames.
  bool SingleFields = true;
  // Interlaced analogue video; otherwise progressive frames of `frameSizes`.
  bool Interlaced = true;
  // What an interlaced device answers for a frame of both fields: the plain INTERLACED
  // (field order by standard), or one that says which field comes first.
  uint32_t BothFields = V4L2_FIELD_INTERLACED;
  // Scales to any width and line count up to the standard's; otherwise full size only.
  bool Scales = true;
  std::vector<std::pair<int, int>> FrameSizes;
  // A progressive device listing a range of sizes instead: any width and height from the
  // smallest to the largest by their steps.
  std::optional<v4l2_frmsize_stepwise> SizeRange;
  int64_t FramePeriodMicros = 33'333;
  // Formats captured at another period than `FramePeriodMicros`, as VIDIOC_ENUM_FRAMEINTERVALS
  // lists them for a progressive device.
  std::map<uint32_t, int64_t> FormatPeriods;
  // Every other MJPEG frame comes without Huffman tables, as many webcams send them.
  bool MjpegWithoutHuffmanTablesToo = false;
  // bytesperline: the pixels' bytes plus `linePadding`, rounded up to `lineAlignment`.
  int LinePadding = 0;
  int LineAlignment = 1;
  // The interfaces the device captures through: single-planar, multi-planar or both.
  bool SinglePlanar = true;
  bool MultiPlanar = false;
  // Bytes before the data of each plane after the first, in the multi-planar forms'
  // buffers (VIDIOC_DQBUF's data_offset).
  uint32_t ChromaDataOffset = 0;
  // Switches inputs while buffers exist, as PCI cards do; USB grabbers refuse with EBUSY.
  bool SwitchesWithBuffers = true;
  std::vector<Control> Controls;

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
  // A webcam offering MJPEG alone, every other frame without Huffman tables.
  static FakeDeviceProfile MjpegWebcam();
  // An HDMI grabber of 1920 x 1080 frames: MJPEG at 30 frames a second, YUYV at 5.
  static FakeDeviceProfile HdGrabber();
  // A webcam that scales: MJPEG at 30 frames a second and YUYV at 10, of any size from
  // 160 x 120 to 1280 x 720, widths by 16 and heights by 8.
  static FakeDeviceProfile StepwiseWebcam();
  // A grabber offering only NV12 through the multi-planar interface, as NV12M: luma and
  // chroma in planes of their own, lines padded, the chroma's data past the start of its
  // plane. Interlaced, scaling, with single fields.
  static FakeDeviceProfile Nv12MultiPlanar();
};

// The nodes of a fake machine, /dev/video0 onwards: capture devices, and nodes that are
// no capture devices (metadata, VBI) for the scan to skip.
struct FakeMachine {
  struct Node {
    std::optional<FakeDeviceProfile> Capture;
    // device_caps of a node that is no capture device.
    uint32_t OtherCaps = 0;
  };
  std::vector<Node> Nodes;
  // Whether the machine names its capture devices under /dev/v4l/by-path.
  bool StableNames = true;

  // "analog4": two 4-input analogue cards and a VBI node; "usb": one USB grabber;
  // "webcam": a webcam and its metadata node; "mjpeg-webcam" and "hd": the webcam offering
  // MJPEG alone and the HD grabber; "stepwise-webcam": the webcam that scales;
  // "nv12-mplane": the NV12M grabber. Nothing for another name.
  static std::optional<FakeMachine> Named(const std::string& name);
};
