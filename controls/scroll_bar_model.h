#pragma once

#include <functional>

#include "controls/control_model.h"

// A scroll bar holding an integer: the spinners beside the numeric text boxes and the
// sliders. Its value never leaves the range; a bound moved past the value takes the value
// with it, which counts as a change. The bounds may cross for a moment inside a reaction
// (an upper bound below the lower one): the range then runs between the two.
class ScrollBarModel : public ControlModel {
 public:
  ScrollBarModel(int value, int lower, int upper, int smallChange, int largeChange,
                 bool enabled = true);

  int Value() const { return value_; }
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int RangeMin() const;
  int RangeMax() const;
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }

  // Sets the value (held within the range). A different value raises OnChange, nested
  // inside whatever reaction set it; the same value raises nothing.
  void SetValue(int value);
  void SetLower(int lower);
  void SetUpper(int upper);

  // The operator's gestures: the arrows, a click beside the thumb, a released drag.
  void StepUp() { SetValue(value_ + smallChange_); }
  void StepDown() { SetValue(value_ - smallChange_); }
  void PageUp() { SetValue(value_ + largeChange_); }
  void PageDown() { SetValue(value_ - largeChange_); }
  void DragTo(int value) { SetValue(value); }

  std::function<void()> OnChange;

 private:
  int Clamp(int value) const;
  void KeepValueInRange();

  int value_;
  int lower_;
  int upper_;
  int smallChange_;
  int largeChange_;
};
