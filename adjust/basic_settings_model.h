#pragma once

#include <cstdint>
#include <functional>

#include "controls/option_button_model.h"

struct AcquisitionSettings;

// The Basic settings dialog without its window: it chooses the colour system of the
// settings record. Every selection is stored at once; Cancel puts back the opening value.
// Nothing is sent to a grabber: the next board set-up sends the code.
class BasicSettingsModel {
 public:
  // `close` runs when OK or Cancel has done its work and the dialog is to close.
  BasicSettingsModel(AcquisitionSettings& settings, std::function<void()> close);
  BasicSettingsModel(const BasicSettingsModel&) = delete;
  BasicSettingsModel& operator=(const BasicSettingsModel&) = delete;

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

  // "Color System": the three systems the boards decode, and three they do not.
  OptionButtonModel optNTSC_M{false};
  OptionButtonModel optPAL_BDGHI{true};
  OptionButtonModel optSECAM{false, false};
  OptionButtonModel optPAL_M{false, false};
  OptionButtonModel optPAL_N{false, false};
  OptionButtonModel optAUTO{false};
  OptionGroup ColorSystemFrame{&optNTSC_M, &optPAL_BDGHI, &optSECAM,
                               &optPAL_M,  &optPAL_N,     &optAUTO};

  // "Grabbertype": information only, never selectable.
  OptionButtonModel optKR210{true, false};
  OptionButtonModel optPB440{false, false};
  OptionButtonModel NT520{false, false};
  OptionButtonModel NT520M3{false, false};
  OptionGroup GrabbertypeFrame{&optKR210, &optPB440, &NT520, &NT520M3};

  int16_t SavedColorSystem = 0;

 private:
  AcquisitionSettings& settings_;
  const std::function<void()> close_;
};
