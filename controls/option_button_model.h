#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "controls/control_model.h"

class OptionGroup;

// An option button, exclusive within its group. Selecting a button that was not selected
// deselects the others and raises its OnClick; selecting the selected one raises nothing.
class OptionButtonModel : public ControlModel {
 public:
  explicit OptionButtonModel(bool selected = false, bool enabled = true)
      : ControlModel(enabled), selected_(selected) {}

  bool Selected() const { return selected_; }
  void Select();

  std::function<void()> OnClick;

 private:
  friend class OptionGroup;
  void SetSelectedSilently(bool selected);

  bool selected_;
  OptionGroup* group_ = nullptr;
};

// The frame that makes its option buttons exclusive.
class OptionGroup {
 public:
  OptionGroup(std::initializer_list<OptionButtonModel*> buttons);
  OptionGroup(const OptionGroup&) = delete;
  OptionGroup& operator=(const OptionGroup&) = delete;

  const std::vector<OptionButtonModel*>& Buttons() const { return buttons_; }
  // The selected button, or null.
  OptionButtonModel* Selected() const;

 private:
  friend class OptionButtonModel;
  void DeselectAllBut(const OptionButtonModel* keep);

  std::vector<OptionButtonModel*> buttons_;
};
