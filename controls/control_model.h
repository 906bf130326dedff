#pragma once

#include <functional>

// What every control model has: an enabled flag and a hook by which its Qt binding
// learns of changes made by the model, so the widget follows without echoing back.
class ControlModel {
 public:
  virtual ~ControlModel() = default;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    NotifyView();
  }

  std::function<void()> ViewChanged;

 protected:
  explicit ControlModel(bool enabled = true) : enabled_(enabled) {}
  void NotifyView() {
    if (ViewChanged) ViewChanged();
  }

 private:
  bool enabled_;
};
