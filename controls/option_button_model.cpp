/*
 * Selection goes through the group: Select first silently deselects each other button, refreshing
 * its view. It then marks itself and raises only its own OnClick. A button without a group just
 * selects itself.
 */
#include "controls/option_button_model.h"

void OptionButtonModel::Select() {
  if (selected_) return;
  if (group_) group_->DeselectAllBut(this);
  SetSelectedSilently(true);
  if (OnClick) OnClick();
}

void OptionButtonModel::SetSelectedSilently(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  NotifyView();
}

// Each button keeps a raw pointer to this group, so the group must stay alive for as long as its
// buttons can be selected.
OptionGroup::OptionGroup(std::initializer_list<OptionButtonModel*> buttons) : buttons_(buttons) {
  for (OptionButtonModel* button : buttons_) button->group_ = this;
}

OptionButtonModel* OptionGroup::Selected() const {
  for (OptionButtonModel* button : buttons_)
    if (button->Selected()) return button;
  return nullptr;
}

void OptionGroup::DeselectAllBut(const OptionButtonModel* keep) {
  for (OptionButtonModel* button : buttons_)
    if (button != keep) button->SetSelectedSilently(false);
}
