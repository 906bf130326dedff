#pragma once

#include <cstdint>

// A V4L2 control's range, as VIDIOC_QUERYCTRL answers it.
struct ControlRange {
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  int32_t Step = 1;
  int32_t DefaultValue = 0;
};

// The range of one of the driver interface's adjustment values, and its standard value.
struct AdjustmentRange {
  int Lowest = 0;
  int Standard = 0;
  int Highest = 0;
};

// The control value for adjustment `value`: linear on either side of the standard value,
// so that the standard value gives the control's default and the ends of the range give
// the ends of the control's; rounded to the control's step counted from its minimum.
int32_t ControlValueFor(int value, const AdjustmentRange& adjustment, const ControlRange& control);
