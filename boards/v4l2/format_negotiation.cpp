/*
 * Negotiates a capture format from the fields an ImageGeometry grabs. ChoosePixelFormat takes the
 * configured format if the device offers it, or else format_choice's pick, judged at the frame
 * size the device lists nearest to both fields' lines. SetFormat asks the device for that pixel
 * format at the fields' resolution. When the device answers with no fields, it sets a progressive
 * frame of a listed size instead and reads back the result.
 */
#include "boards/v4l2/format_negotiation.h"

#include <algorithm>
#include <vector>

#include "boards/v4l2/format_choice.h"
#include "boards/v4l2/frame_size_choice.h"

namespace format_negotiation {
namespace {

// The resolution the grabbed fields ask for, the larger of each, and the first field
// grabbed (-1 where none is).
struct FieldsAsked {
  int ResX = 0;
  int ResY = 0;
  int FirstField = -1;
};

// Example: only field 1 grabbed at 720x288 gives ResX 720, ResY 288, FirstField 1.
FieldsAsked Asked(const ImageGeometry& geometry) {
  FieldsAsked asked;
  for (int f = 0; f < 2; ++f) {
    const ImageGeometry::Field& field = geometry.FieldAt(f);
    if (!field.Grabbed) continue;
    asked.ResX = std::max(asked.ResX, field.ResX);
    asked.ResY = std::max(asked.ResY, field.ResY);
    if (asked.FirstField < 0) asked.FirstField = f;
  }
  return asked;
}

}  // namespace

uint32_t ChoosePixelFormat(CaptureDevice& device, const ImageGeometry& geometry,
                           std::optional<uint32_t> configured, std::string& refusal) {
  const bool grey = geometry.BytesPerPixel() == 1;
  const FieldsAsked asked = Asked(geometry);
  const std::vector<uint32_t> offered = device.PixelFormats();
  uint32_t pixelFormat = 0;
  // A configured format skips the choice but must be listed by the device; otherwise refusal is
  // set and 0 returned.
  if (configured) {
    if (std::find(offered.begin(), offered.end(), *configured) == offered.end()) {
      refusal = "does not offer the pixel format MORVANE_V4L2_FORMAT asks for";
      return 0;
    }
    pixelFormat = *configured;
  } else {
    pixelFormat = format_choice::Choose(offered, grey, [&](uint32_t format) {
      // Rates are judged at the size a two-field frame would take, twice the field height.
      const FrameSize size = FrameSizeFor(device, format, asked.ResX, 2 * asked.ResY);
      return device.FastestPeriod(format, size.Width, size.Height);
    });
  }
  if (pixelFormat == 0)
    refusal = std::string("offers none of the pixel formats the library converts into ") +
              (grey ? "grey" : "colour") + " pictures";
  return pixelFormat;
}

CaptureDevice::Result SetFormat(CaptureDevice& device, const ImageGeometry& geometry,
                                uint32_t pixelFormat, CaptureFormat& set) {
  const FieldsAsked asked = Asked(geometry);
  // A full frame asks for twice the height, interlaced; a single field asks for its own height and
  // top or bottom order, so only field 1 gives V4L2_FIELD_BOTTOM. Line and image sizes are left at
  // 0.
  CaptureFormat wanted{pixelFormat,
                       asked.ResX,
                       geometry.FullFrame() ? 2 * asked.ResY : asked.ResY,
                       0,
                       0,
                       geometry.FullFrame()    ? uint32_t{V4L2_FIELD_INTERLACED}
                       : asked.FirstField == 0 ? uint32_t{V4L2_FIELD_TOP}
                                               : uint32_t{V4L2_FIELD_BOTTOM}};
  // Buffers are released first, since V4L2 drivers refuse a format change while buffers exist.
  device.FreeBuffers();
  if (auto failure = device.SetFormat(wanted, set)) return failure;
  if (set.Field == V4L2_FIELD_NONE) {
    // A device without fields: a frame holding both fields' lines, of the size the
    // device offers that the picture needs scaling down from least; a field is then
    // every other line.
    wanted.Field = V4L2_FIELD_NONE;
    const FrameSize size = FrameSizeFor(device, pixelFormat, asked.ResX, 2 * asked.ResY);
    wanted.Width = size.Width;
    wanted.Height = size.Height;
    if (auto failure = device.SetFormat(wanted, set)) return failure;
  }
  // `set` ends up holding what the device reports now, not only its answer to the last set
  // request.
  return device.GetFormat(set);
}

FrameSize FrameSizeFor(CaptureDevice& device, uint32_t pixelFormat, int width, int height) {
  return frame_size_choice::Choose(device.Sizes(pixelFormat), {width, height});
}

}  // namespace format_negotiation
