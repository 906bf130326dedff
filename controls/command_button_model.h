#pragma once

#include "controls/control_model.h"

// A command button whose enabled flag the dialog's rules set; its click is the view's
// call of the dialog's reaction.
class CommandButtonModel : public ControlModel {
 public:
  explicit CommandButtonModel(bool enabled = true) : ControlModel(enabled) {}
};
