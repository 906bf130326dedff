#include "adjust/adjust_commands.h"

#include "adjust/frm_basic_settings.h"
#include "adjust/frm_image_control.h"

AdjustCommands::AdjustCommands(QWidget* owner, GrabberDriver& driver, Platform& platform,
                               AcquisitionSettings& settings)
    : owner_(owner), driver_(driver), platform_(platform), settings_(settings) {}

void AdjustCommands::ShowImageControl() {
  if (!imageControl_) {
    imageControl_ = new frmImageControl(owner_, driver_, platform_, settings_);
    imageControl_->setAttribute(Qt::WA_DeleteOnClose);
    imageControl_->show();
  }
  imageControl_->raise();
  imageControl_->activateWindow();
}

frmImageControl* AdjustCommands::ImageControl() const {
  return imageControl_;
}

void AdjustCommands::ShowBasicSettings() {
  frmBasicSettings dialog(owner_, settings_);
  dialog.exec();
}
