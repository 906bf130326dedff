#pragma once

#include <cstdint>

// Which of a full frame's two fields the board delivered first, as its driver reports it
// for the image set: the file a recording writes says so, so players deinterlace it. A
// field-mode picture has no field order. The values are the driver's own.
enum class FieldOrder : int16_t {
  Progressive = 0,
  TopFirst = 1,
  BottomFirst = 2,
};
