/*
 * Stores the new value, refreshes the view, then raises OnClick.
 */
#include "controls/check_box_model.h"

void CheckBoxModel::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  NotifyView();
  if (OnClick) OnClick();
}
