#pragma once

#include <cstdint>

// The Image control dialog shows each decoder setting as a slider position relative to the
// standard setting (percent, degrees for hue); one fixed factor per setting converts
// between a position p and the driver's value d: d = p x k, p = d / k, both rounded half
// to even.
constexpr double kBrightnessFactor = 2.56;
constexpr double kContrastFactor = 2.16;
constexpr double kSatUFactor = 2.54;
constexpr double kSatVFactor = 2.1434;
constexpr double kHueFactor = 1.411;

// The position showing driver value `value`; it may fall outside the slider's range.
int SliderPosition(int16_t value, double factor);
// The driver value that slider position `position` stands for.
int16_t DriverValue(int position, double factor);
