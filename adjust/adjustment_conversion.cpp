/*
 * Converts between slider positions and driver values by a per-setting factor, rounding half to
 * even.
 */
#include "adjust/adjustment_conversion.h"

#include "core/round_half_even.h"

int SliderPosition(int16_t value, double factor) {
  return RoundHalfEven16(static_cast<double>(value) / factor);
}

int16_t DriverValue(int position, double factor) {
  return RoundHalfEven16(static_cast<double>(position) * factor);
}
