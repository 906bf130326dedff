/*
 * Maps an adjustment value onto a V4L2 control's range, linearly and separately on each side of
 * the standard value, then snaps the result to the control's step.
 */
#include "boards/v4l2/control_mapping.h"

#include <algorithm>
#include <cmath>

int32_t ControlValueFor(int value, const AdjustmentRange& adjustment, const ControlRange& control) {
  value = std::clamp(value, adjustment.Lowest, adjustment.Highest);
  if (value == adjustment.Standard) return control.DefaultValue;
  // Each branch runs only when its denominator is positive, since a value below Standard needs
  // Standard > Lowest. Example: adjustment 0..50..100, control 0..255, default 128, step 1: value
  // 75 gives fraction 0.5, span 127, target 191.5, snapped 192.
  const double fraction =
      value < adjustment.Standard
          ? double(value - adjustment.Standard) / (adjustment.Standard - adjustment.Lowest)
          : double(value - adjustment.Standard) / (adjustment.Highest - adjustment.Standard);
  const double span = value < adjustment.Standard ? double(control.DefaultValue) - control.Minimum
                                                  : double(control.Maximum) - control.DefaultValue;
  const double target = control.DefaultValue + fraction * span;
  // A step of zero or less from the driver is treated as 1.
  const double step = std::max(control.Step, 1);
  const double snapped = control.Minimum + std::round((target - control.Minimum) / step) * step;
  // Snapping can land a step past Maximum when the range is not a multiple of the step, so the
  // result is clamped again.
  return static_cast<int32_t>(
      std::clamp(snapped, double(control.Minimum), double(control.Maximum)));
}
