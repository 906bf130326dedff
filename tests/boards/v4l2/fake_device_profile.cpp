/*
 * Builds the fixed device profiles the fake capture devices answer from, and maps a machine's name
 * to its list of nodes. Each factory starts from a default FakeDeviceProfile and overrides only
 * the fields where its device differs. MjpegWebcam and StepwiseWebcam start from Webcam and change
 * a few fields more. Named builds a fresh FakeMachine on each call, so each caller may change its
 * copy freely.
 */
#include "tests/boards/v4l2/fake_device_profile.h"

namespace {

// An input with this status reports both no signal and no horizontal lock; card 1's S-Video input
// reports the lock bit alone, without the no-signal bit.
constexpr uint32_t kNoSignal = V4L2_IN_ST_NO_SIGNAL | V4L2_IN_ST_NO_H_LOCK;
// Driver-private controls, numbered as drivers number theirs.
constexpr uint32_t kLumaFilterId = V4L2_CID_USER_BASE | 0x1000;
constexpr uint32_t kSaturationVId = V4L2_CID_USER_BASE | 0x1001;

}  // namespace

FakeDeviceProfile FakeDeviceProfile::AnalogueCard(int card) {
  FakeDeviceProfile p;
  p.Card = "Fake analogue card " + std::to_string(card);
  // Card 1 has signals on Composite 1 (PAL) and Composite 3 (NTSC M). Any other card number gets
  // the layout of card 2, with a PAL signal on Composite 2 alone.
  if (card == 1) {
    p.Inputs = {{"Composite 1", true, 0, V4L2_STD_PAL},
                {"Composite 2", true, kNoSignal, 0},
                {"Composite 3", true, 0, V4L2_STD_NTSC_M},
                {"S-Video", true, V4L2_IN_ST_NO_H_LOCK, 0}};
  } else {
    p.Inputs = {{"Composite 1", true, kNoSignal, 0},
                {"Composite 2", true, 0, V4L2_STD_PAL},
                {"Composite 3", true, kNoSignal, 0},
                {"S-Video", true, kNoSignal, 0}};
  }
  p.PixelFormats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_GREY};
  // With no padding and an alignment of 64, a YUYV line of 720 pixels (1440 bytes) rounds up to
  // 1472 bytes per line.
  p.LineAlignment = 64;
  // Each entry gives, in the order of Control's fields, the id, name, type, minimum, maximum,
  // step, default and menu items.
  p.Controls = {
      {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, 0, 65535, 256, 32768, {}},
      {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 65535, 256, 27648, {}},
      {V4L2_CID_SATURATION, "Saturation", V4L2_CTRL_TYPE_INTEGER, 0, 65535, 256, 32768, {}},
      {V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, 0, 65535, 256, 32768, {}},
      {kLumaFilterId, "Luma Decimation Filter", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 0, {}},
      {kSaturationVId, "Saturation V", V4L2_CTRL_TYPE_INTEGER, 0, 511, 1, 180, {}},
  };
  return p;
}

FakeDeviceProfile FakeDeviceProfile::UsbGrabber() {
  FakeDeviceProfile p;
  p.Card = "Fake USB grabber";
  p.Inputs = {{"Composite", true, 0, V4L2_STD_PAL}, {"S-Video", true, kNoSignal, 0}};
  p.PixelFormats = {V4L2_PIX_FMT_YUYV};
  // Unlike the card, the grabber delivers only whole interlaced frames at full size and refuses
  // input switches while buffers exist.
  p.SingleFields = false;
  p.Scales = false;
  // A 1440-byte line plus 16 bytes of padding is 1456, already a multiple of 4, so it stays 1456.
  p.LinePadding = 16;
  p.LineAlignment = 4;
  p.SwitchesWithBuffers = false;
  // Hue is centred on 0, from -4096 to 4096 in steps of 8; the other controls run from 0 to 1000
  // with a default of 500.
  p.Controls = {
      {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, 0, 1000, 1, 500, {}},
      {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 1000, 1, 500, {}},
      {V4L2_CID_SATURATION, "Saturation", V4L2_CTRL_TYPE_INTEGER, 0, 1000, 1, 500, {}},
      {V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, -4096, 4096, 8, 0, {}},
  };
  return p;
}

FakeDeviceProfile FakeDeviceProfile::Webcam() {
  FakeDeviceProfile p;
  p.Card = "Fake webcam";
  // The single input has no standards, and its Detected value of 0 means VIDIOC_QUERYSTD sees
  // nothing on it.
  p.Inputs = {{"Camera 1", false, 0, 0}};
  p.PixelFormats = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
  p.SingleFields = false;
  p.Interlaced = false;
  p.Scales = false;
  // With Interlaced and Scales both off, frames come only in these four discrete sizes.
  p.FrameSizes = {{160, 120}, {320, 240}, {640, 480}, {1280, 720}};
  p.FramePeriodMicros = 33'333;
  // A 640-pixel YUYV line of 1280 bytes plus 64 bytes of padding is 1344, already a multiple of 4.
  p.LinePadding = 64;
  p.LineAlignment = 4;
  // The menu has three items, so the range 0 to 2 in steps of 1 covers each item index once.
  p.Controls = {
      {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, {}},
      {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 95, 1, 32, {}},
      {V4L2_CID_SATURATION, "Saturation", V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 64, {}},
      {V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, -2000, 2000, 100, 0, {}},
      {V4L2_CID_TEST_PATTERN,
       "Test Pattern",
       V4L2_CTRL_TYPE_MENU,
       0,
       2,
       1,
       0,
       {"Disabled", "Vertical Ramp", "75% Colour Bars"}},
  };
  return p;
}

FakeDeviceProfile FakeDeviceProfile::MjpegWebcam() {
  // Copies the whole webcam profile, then narrows it to MJPEG alone.
  FakeDeviceProfile p = Webcam();
  p.Card = "Fake MJPEG webcam";
  p.PixelFormats = {V4L2_PIX_FMT_MJPEG};
  p.MjpegWithoutHuffmanTablesToo = true;
  return p;
}

FakeDeviceProfile FakeDeviceProfile::HdGrabber() {
  FakeDeviceProfile p;
  p.Card = "Fake HDMI grabber";
  p.Inputs = {{"HDMI", false, 0, 0}};
  p.PixelFormats = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
  p.SingleFields = false;
  p.Interlaced = false;
  p.Scales = false;
  p.FrameSizes = {{1920, 1080}};
  p.FramePeriodMicros = 33'333;
  // Only YUYV overrides the 33'333 µs period, with 200'000 µs; MJPEG keeps the default.
  p.FormatPeriods = {{V4L2_PIX_FMT_YUYV, 200'000}};
  return p;
}

FakeDeviceProfile FakeDeviceProfile::StepwiseWebcam() {
  FakeDeviceProfile p = Webcam();
  p.Card = "Fake stepwise webcam";
  // Clearing the discrete sizes leaves SizeRange as the only source of sizes.
  p.FrameSizes.clear();
  // The fields follow v4l2_frmsize_stepwise: widths from 160 to 1280 in steps of 16, then heights
  // from 120 to 720 in steps of 8.
  p.SizeRange = v4l2_frmsize_stepwise{160, 1280, 16, 120, 720, 8};
  p.FormatPeriods = {{V4L2_PIX_FMT_YUYV, 100'000}};
  return p;
}

FakeDeviceProfile FakeDeviceProfile::Nv12MultiPlanar() {
  FakeDeviceProfile p;
  p.Card = "Fake NV12 grabber";
  p.Inputs = {{"Composite", true, 0, V4L2_STD_PAL}, {"S-Video", true, kNoSignal, 0}};
  p.PixelFormats = {V4L2_PIX_FMT_NV12M};
  // Only the multi-planar buffer type is accepted; the single-planar type is refused.
  p.SinglePlanar = false;
  p.MultiPlanar = true;
  p.ChromaDataOffset = 4'096;
  // A 720-byte luma line plus 24 bytes of padding is 744, which rounds up to a multiple of 32 at
  // 768.
  p.LinePadding = 24;
  p.LineAlignment = 32;
  p.Controls = {
      {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128, {}},
      {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128, {}},
  };
  return p;
}

std::optional<FakeMachine> FakeMachine::Named(const std::string& name) {
  FakeMachine machine;
  if (name == "analog4") {
    // Node order sets the /dev/videoN numbers: the two cards become video0 and video1, and the VBI
    // node becomes video2.
    machine.Nodes = {{FakeDeviceProfile::AnalogueCard(1), 0},
                     {FakeDeviceProfile::AnalogueCard(2), 0},
                     {std::nullopt, V4L2_CAP_VBI_CAPTURE | V4L2_CAP_READWRITE}};
  } else if (name == "usb") {
    machine.Nodes = {{FakeDeviceProfile::UsbGrabber(), 0}};
  } else if (name == "webcam") {
    machine.Nodes = {{FakeDeviceProfile::Webcam(), 0},
                     {std::nullopt, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING}};
  } else if (name == "mjpeg-webcam") {
    machine.Nodes = {{FakeDeviceProfile::MjpegWebcam(), 0}};
  } else if (name == "hd") {
    machine.Nodes = {{FakeDeviceProfile::HdGrabber(), 0}};
  } else if (name == "stepwise-webcam") {
    machine.Nodes = {{FakeDeviceProfile::StepwiseWebcam(), 0}};
  } else if (name == "nv12-mplane") {
    machine.Nodes = {{FakeDeviceProfile::Nv12MultiPlanar(), 0}};
  } else {
    // Any name not listed here gives no machine at all.
    return std::nullopt;
  }
  return machine;
}
