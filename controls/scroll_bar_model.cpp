/*
 * The bounds may come in either order; RangeMin and RangeMax sort them, and SetValue clamps into
 * that range. Changing a bound refreshes the view, then re-clamps the value, raising OnChange only
 * when clamping moved it.
 */
#include "controls/scroll_bar_model.h"

#include <algorithm>

// The initial value is stored as given, without clamping.
ScrollBarModel::ScrollBarModel(int value, int lower, int upper, int smallChange, int largeChange,
                               bool enabled)
    : ControlModel(enabled),
      value_(value),
      lower_(lower),
      upper_(upper),
      smallChange_(smallChange),
      largeChange_(largeChange) {}

int ScrollBarModel::RangeMin() const {
  return std::min(lower_, upper_);
}
int ScrollBarModel::RangeMax() const {
  return std::max(lower_, upper_);
}

// With lower 10 and upper 0 the range is 0 to 10, so 15 becomes 10.
int ScrollBarModel::Clamp(int value) const {
  return std::clamp(value, RangeMin(), RangeMax());
}

void ScrollBarModel::SetValue(int value) {
  value = Clamp(value);
  if (value == value_) return;
  value_ = value;
  NotifyView();
  if (OnChange) OnChange();
}

void ScrollBarModel::SetLower(int lower) {
  if (lower == lower_) return;
  lower_ = lower;
  KeepValueInRange();
}

void ScrollBarModel::SetUpper(int upper) {
  if (upper == upper_) return;
  upper_ = upper;
  KeepValueInRange();
}

// The view refreshes first, so the widget gets the new range even when the value stays. If upper
// drops from 100 to 50 with value 80, the value becomes 50 and OnChange is raised.
void ScrollBarModel::KeepValueInRange() {
  NotifyView();
  SetValue(value_);
}
