#pragma once

#include "boards/v4l2/frame_sizes.h"

// Which of the frame sizes a device offers it captures in for a picture.
namespace frame_size_choice {

// The smallest size by area that covers `asked` (at least as wide and as high), so that
// the picture is only ever scaled down; the largest offered by area where none covers
// it; `asked` itself where the device lists no sizes. Ties go to the size listed first,
// the discrete sizes before the range.
FrameSize Choose(const FrameSizes& offered, FrameSize asked);

}  // namespace frame_size_choice
