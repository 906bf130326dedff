#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "boards/common/image_geometry.h"
#include "boards/v4l2/capture_device.h"
#include "boards/v4l2/capture_format.h"
#include "boards/v4l2/frame_sizes.h"

// Agrees with a device on the format a picture is captured in: the pixel format, the
// frame size and the field order, set on the device and read back as the device took
// them.
namespace format_negotiation {

// The pixel format to capture `geometry`'s picture in: `configured` where the device
// offers it, else format_choice's pick of those offered. 0 where there is none, with
// `refusal` saying why.
uint32_t ChoosePixelFormat(CaptureDevice& device, const ImageGeometry& geometry,
                           std::optional<uint32_t> configured, std::string& refusal);

// Frees the device's buffers and sets `pixelFormat` at the picture's size and field order;
// a device without fields gets both fields' lines in a frame of a size it lists. `set` is
// the format as the device answers it afterwards.
CaptureDevice::Result SetFormat(CaptureDevice& device, const ImageGeometry& geometry,
                                uint32_t pixelFormat, CaptureFormat& set);

// The frame size of `pixelFormat` to capture a picture of `width` x `height` from:
// frame_size_choice over the sizes the device lists.
FrameSize FrameSizeFor(CaptureDevice& device, uint32_t pixelFormat, int width, int height);

}  // namespace format_negotiation
