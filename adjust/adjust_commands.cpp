#include "adjust/adjust_commands.h"

#include "adjust/frm_basic_settings.h"
#include "adjust/frm_image_control.h"

AdjustCommands::AdjustCommands(QWidget* owner, GrabberDriver& driver, Platform& platform,
                               AcquisitionSettings& settings)
    : owner_(owner), driver_(driver), platform_(platform), settings_(settings) {}

void AdjustCommands::ShowImageControl() {
  if (!image_control_) {
    image_control_ = new frmImageControl(owner_, driver_, platform_, settings_);
    image_control_->setAttribute(Qt::WA_DeleteOnClose);
    image_control_->show();
  }
  image_control_->raise();
  image_control_->activateWindow();
}

frmImageControl* AdjustCommands::ImageControl() const {
  return image_control_;
}

void AdjustCommands::ShowBasicSettings() {
  frmBasicSettings dialog(owner_, settings_);
  dialog.exec();
}
