#pragma once

#include <cstddef>
#include <cstdint>

#include "core/field_order.h"

// The layout of the frames a recorder takes: the picture buffer's own, rows bottom-up and
// padded to 4 bytes, 8-bit grey or 24-bit blue-green-red.
struct RecordedPicture {
  // A full frame holds two fields woven, one a field time after the other; the file says
  // which comes first, so players deinterlace it.
  enum class Fields { Progressive, TopFirst, BottomFirst };

  int Width = 0;
  int Height = 0;
  bool Grey = false;
  Fields Scan = Fields::Progressive;

  int BytesPerPixel() const { return Grey ? 1 : 3; }
  int RowBytes() const { return (Width * BytesPerPixel() + 3) / 4 * 4; }
  size_t FrameBytes() const {
    return static_cast<size_t>(RowBytes()) * static_cast<size_t>(Height);
  }
};

// The scan a recording or a stream says for a picture of the board's field order.
inline RecordedPicture::Fields RecordedFields(FieldOrder order) {
  switch (order) {
    case FieldOrder::TopFirst:
      return RecordedPicture::Fields::TopFirst;
    case FieldOrder::BottomFirst:
      return RecordedPicture::Fields::BottomFirst;
    default:
      return RecordedPicture::Fields::Progressive;
  }
}
