#pragma once

#include <cstdint>

// A V4L2 control's range, as VIDIOC_QUERYCTRL answers it.
struct ControlRange {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t step = 1;
  int32_t defaultValue = 0;
};

// The range of one of the driver interface's adjustment values, and its standard value.
struct AdjustmentRange {
  int lowest = 0;
  int standard = 0;
  int highest = 0;
};

// The control value for adjustment `value`: linear on either side of the standard value,
// so that the standard value gives the control's default and the ends of the range give
// the ends of the control's; rounded to the control's step counted from its minimum.
int32_t ControlValueFor(int value, const AdjustmentRange& adjustment, const ControlRange& control);
