#pragma once

#include <cstdint>
#include <optional>

#include "adjust/image_control_model.h"

class GrabberDriver;
class Platform;

// One board's picture adjustments as the Image control dialog left them: the positions
// of its five sliders and, where the operator switched it, the luma low-pass filter.
struct BoardAdjustments {
  SliderPositions Positions = ImageControlModel::StandardPositions;
  std::optional<int16_t> Luma;

  bool operator==(const BoardAdjustments&) const = default;
};

// Puts the adjustments on a grabber as the dialog's sliders would send them, each driver
// call followed by the error check.
void PutAdjustments(int16_t grabber, const BoardAdjustments& adjustments, GrabberDriver& driver,
                    Platform& platform);
