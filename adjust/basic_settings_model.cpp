/*
 * Keeps the settings' colour system in step with the selected option, remembering the opening
 * value so Cancel can restore it.
 */
#include "adjust/basic_settings_model.h"

#include "core/acquisition_settings.h"

BasicSettingsModel::BasicSettingsModel(AcquisitionSettings& settings, std::function<void()> close)
    : settings_(settings), close_(std::move(close)) {
  // Only these three options store a code; SECAM, PAL_M and PAL_N have no reaction wired.
  optNTSC_M.OnClick = [this] { settings_.ColorSystem = kNTSC_M; };
  optPAL_BDGHI.OnClick = [this] { settings_.ColorSystem = kPAL_BDGHI; };
  optAUTO.OnClick = [this] { settings_.ColorSystem = kAUTO; };
}

void BasicSettingsModel::Form_Load() {
  // Saved before the selection is made, so Cancel restores the code the dialog opened with.
  SavedColorSystem = settings_.ColorSystem;
  switch (settings_.ColorSystem) {
    case kNTSC_M:
      optNTSC_M.Select();
      break;
    case kPAL_BDGHI:
      optPAL_BDGHI.Select();
      break;
    case kAUTO:
      optAUTO.Select();
      break;
    default:
      break;  // a code without an option keeps the initial selection
  }
}

void BasicSettingsModel::cmdOK_Click() {
  close_();
}

void BasicSettingsModel::cmdCancel_Click() {
  settings_.ColorSystem = SavedColorSystem;
  close_();
}
