#pragma once

#include <functional>
#include <memory>

// What every control model has: an enabled flag and a hook by which its Qt binding
// learns of changes made by the model, so the widget follows without echoing back.
class ControlModel {
 public:
  virtual ~ControlModel() = default;
  // A copy is a new control: it has no view yet and a lifetime of its own.
  ControlModel(const ControlModel& other) : enabled_(other.enabled_) {}
  ControlModel& operator=(const ControlModel& other) {
    enabled_ = other.enabled_;
    return *this;
  }

  // Expires when the model is destroyed. A dialog's widgets can outlive its model while
  // the dialog is torn down, so a binding checks this before it calls into the model.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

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
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};
