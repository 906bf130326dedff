/*
 * Rounds ties to the even neighbour, then saturates into the integer range, with NaN giving zero.
 */
#include "core/round_half_even.h"

#include <cmath>
#include <limits>

double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  // A tie: 2.5 floors to even 2 and stays; -2.5 floors to odd -3, so -2 results.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

namespace {
template <typename Int>
Int ClampToInt(double rounded) {
  if (std::isnan(rounded)) return 0;
  // Values out of range saturate, so 40000.0 gives 32767 for int16_t.
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(rounded);
}
}  // namespace

int16_t RoundHalfEven16(double value) {
  return ClampToInt<int16_t>(RoundHalfEven(value));
}
int32_t RoundHalfEven32(double value) {
  return ClampToInt<int32_t>(RoundHalfEven(value));
}
