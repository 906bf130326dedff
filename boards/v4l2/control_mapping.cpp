#include "boards/v4l2/control_mapping.h"

#include <algorithm>
#include <cmath>

int32_t ControlValueFor(int value, const AdjustmentRange& adjustment, const ControlRange& control) {
  value = std::clamp(value, adjustment.lowest, adjustment.highest);
  if (value == adjustment.standard) return control.defaultValue;
  const double fraction =
      value < adjustment.standard
          ? double(value - adjustment.standard) / (adjustment.standard - adjustment.lowest)
          : double(value - adjustment.standard) / (adjustment.highest - adjustment.standard);
  const double span = value < adjustment.standard ? double(control.defaultValue) - control.minimum
                                                  : double(control.maximum) - control.defaultValue;
  const double target = control.defaultValue + fraction * span;
  const double step = std::max(control.step, 1);
  const double snapped = control.minimum + std::round((target - control.minimum) / step) * step;
  return static_cast<int32_t>(
      std::clamp(snapped, double(control.minimum), double(control.maximum)));
}
