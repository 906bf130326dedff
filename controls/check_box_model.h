#pragma once

#include <functional>

#include "controls/control_model.h"

// A check box holding 0 (unchecked) or 1 (checked). A change of the value, by the
// operator or by a rule, raises OnClick; setting the value it has raises nothing.
class CheckBoxModel : public ControlModel {
 public:
  explicit CheckBoxModel(int value, bool enabled = true) : ControlModel(enabled), value_(value) {}

  int Value() const { return value_; }
  bool Checked() const { return value_ == 1; }
  void SetValue(int value);
  // The operator's click on an enabled box.
  void Toggle() { SetValue(value_ == 1 ? 0 : 1); }

  std::function<void()> OnClick;

 private:
  int value_;
};
