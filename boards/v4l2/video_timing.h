#pragma once

#include <cstdint>

#include "boards/v4l2/capture_device.h"

// The video standard of a device's current input and the timing that follows from it:
// sets the standard of the program's colour system, or the one the decoder sees for the
// automatic one, and keeps how long a field takes and how many lines a frame has, from the
// device's standard, else from the frame period it reports; PAL's until either is known.
class VideoTiming {
 public:
  explicit VideoTiming(CaptureDevice& device);

  // Sets the current input's standard for `colorSystem` where the input has standards and
  // the device is not set to it already; `changed` says whether it was set. The failure is
  // one to report: a device without the standard is none.
  CaptureDevice::Result Apply(int16_t colorSystem, bool& changed);
  // Reads the device's standard, or its frame period, again.
  void Update();

  int64_t FieldMicros() const { return fieldMicros_; }
  int64_t FramePeriod() const { return 2 * fieldMicros_; }
  int Lines() const { return lines_; }
  // The driver interface's field order (morvane::kFieldsProgressive, kTopFieldFirst,
  // kBottomFieldFirst) of a full frame captured with the V4L2 `field` value. Where the
  // device says only that the fields are interleaved, the standard decides: M/NTSC sends
  // the bottom field first, the others the top one (so does a device without standards).
  int16_t FieldOrder(uint32_t field) const;

 private:
  CaptureDevice& device_;
  int64_t fieldMicros_;
  int lines_;
  // The standard last read is a 525-line one.
  bool lines525_ = false;
};
