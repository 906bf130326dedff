#pragma once

#include <functional>
#include <string>

#include "controls/control_model.h"

// A text box. Setting its text, by the operator's typing or by a rule, raises nothing;
// its validation runs when it loses the input focus (OnLostFocus), which always happens
// before the button that took the focus acts.
class TextBoxModel : public ControlModel {
 public:
  explicit TextBoxModel(std::string text, bool enabled = true)
      : ControlModel(enabled), text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  // The operator types into the box: the text stays as typed until the box loses focus.
  void Type(const std::string& text) { SetText(text); }
  void LoseFocus() {
    if (OnLostFocus) OnLostFocus();
  }

  std::function<void()> OnLostFocus;

 private:
  std::string text_;
};
