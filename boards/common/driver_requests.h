#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "abi/morvane_abi.h"
#include "boards/common/image_geometry.h"
#include "boards/common/picture_buffers.h"
#include "boards/common/video_standard.h"

// What every board checks in the driver calls that hand out the picture buffer and set
// the picture. A request it cannot serve calls `refuse` with the driver interface's error
// code and the reason for the board's error line.
namespace driver_requests {

// GetPictureBufferAddress: the buffer for `size` bytes, or null once refused.
template <typename Refuse>
uint8_t* PictureBuffer(PictureBuffers& buffers, int32_t size, Refuse&& refuse) {
  if (size <= 0) {
    refuse(morvane::kUnknownParameter, "GetPictureBufferAddress: a buffer needs a size");
    return nullptr;
  }
  uint8_t* buffer = buffers.For(static_cast<size_t>(size));
  if (!buffer) refuse(morvane::kInitialisationFailed, "no memory for the picture buffer");
  return buffer;
}

// Set_Image: the picture its values describe, in a colour system the boards know, or
// nothing once refused.
template <typename Refuse>
std::optional<ImageGeometry> Image(const std::array<int16_t, 14>& fields, int16_t colorSystem,
                                   int16_t fullFrame, Refuse&& refuse) {
  auto geometry = ImageGeometry::FromDriverValues(fields, fullFrame);
  if (geometry && video_standard::Known(colorSystem)) return geometry;
  refuse(morvane::kUnknownParameter,
         "Set_Image: no picture of this geometry, pixel format and colour system");
  return std::nullopt;
}

}  // namespace driver_requests
