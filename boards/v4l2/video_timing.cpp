/*
 * Chooses and sets the video standard of the device's current input, and derives from it how long
 * a field lasts, how many lines a frame has and which field comes first. Where the device gives no
 * standard, the field time comes from the frame period the device reports. Apply reads the input
 * that is current, so the input must be chosen before it runs, and after it sets a standard it
 * calls Update so that the timing follows.
 */
#include "boards/v4l2/video_timing.h"

#include <cerrno>

#include "abi/morvane_abi.h"
#include "boards/common/video_standard.h"

namespace {

using morvane::kAUTO;
using morvane::kNTSC_M;
using morvane::kPAL_BDGHI;

// Errors of calls the library can do without: a device without that standard or feature.
bool Harmless(const DeviceFailure& failure) {
  return !failure.Vanished();
}

}  // namespace

VideoTiming::VideoTiming(CaptureDevice& device)
    : device_(device),
      fieldMicros_(video_standard::FieldMicros(kPAL_BDGHI)),
      lines_(video_standard::Lines(kPAL_BDGHI)) {}

CaptureDevice::Result VideoTiming::Apply(int16_t colorSystem, bool& changed) {
  changed = false;
  CaptureDevice::Input input;
  if (auto failure = device_.EnumerateInput(device_.CurrentInput(), input)) return failure;
  // An input without standards, such as a camera's, is left as it is and answers no failure.
  if (!input.HasStandards) return std::nullopt;

  // Every colour system other than NTSC M and automatic asks for PAL.
  v4l2_std_id wanted = colorSystem == kNTSC_M ? V4L2_STD_NTSC_M : V4L2_STD_PAL;
  if (colorSystem == kAUTO) {
    // Automatic: what the decoder sees on the input, or the current standard when it
    // sees none.
    wanted = 0;
    // A failed query returns only where Harmless says no. Otherwise `wanted` stays 0 and the
    // standard is left alone.
    if (auto failure = device_.QueryStandard(wanted); failure && !Harmless(*failure))
      return failure;
    if (wanted == 0) return std::nullopt;
  }
  v4l2_std_id current = 0;
  // Nothing is set when the current standard lies wholly within the wanted set: a current PAL-B
  // against V4L2_STD_PAL leaves `changed` false. A failed read falls through to setting the
  // standard.
  if (!device_.GetStandard(current) && current != 0 && (current & ~wanted) == 0)
    return std::nullopt;

  auto failure = device_.SetStandard(wanted);
  // On EBUSY with buffers present, the buffers are freed and the standard is set once more.
  if (failure && failure->Error == EBUSY && device_.HasBuffers()) {
    // Drivers keep the standard while buffers exist.
    device_.FreeBuffers();
    failure = device_.SetStandard(wanted);
  }
  if (failure) {
    // ENODATA and ENOTTY mean the device takes no standard: the call is not reported and `changed`
    // stays false.
    if (failure->Error == ENODATA || failure->Error == ENOTTY) return std::nullopt;
    return failure;
  }
  changed = true;
  Update();
  return std::nullopt;
}

void VideoTiming::Update() {
  v4l2_std_id standard = 0;
  if (!device_.GetStandard(standard) && standard != 0) {
    // Any 525/60 bit picks NTSC M timing; any other standard gets PAL's.
    const int16_t system = standard & V4L2_STD_525_60 ? kNTSC_M : kPAL_BDGHI;
    fieldMicros_ = video_standard::FieldMicros(system);
    lines_ = video_standard::Lines(system);
    lines525_ = system == kNTSC_M;
  } else if (const auto period = device_.FramePeriod()) {
    // Without a standard, a field lasts half the frame period, and the line count and lines525_
    // keep their earlier values.
    fieldMicros_ = *period / 2;
  }
}

int16_t VideoTiming::FieldOrder(uint32_t field) const {
  switch (field) {
    case V4L2_FIELD_INTERLACED_TB:
    case V4L2_FIELD_SEQ_TB:
      return morvane::kTopFieldFirst;
    case V4L2_FIELD_INTERLACED_BT:
    case V4L2_FIELD_SEQ_BT:
      return morvane::kBottomFieldFirst;
    case V4L2_FIELD_INTERLACED:
      return lines525_ ? morvane::kBottomFieldFirst : morvane::kTopFieldFirst;
    default:
      // A progressive frame, or a single field.
      return morvane::kFieldsProgressive;
  }
}
