/*
 * Opens the Image control and Basic settings dialogs for the main window, keeping at most one of
 * each through guarded pointers that go null once the dialog is deleted. Each dialog's OK button
 * gets an extra connection that runs the matching Committed callback, if one is set, so Cancel and
 * Escape never run it.
 */
#include "adjust/adjust_commands.h"

#include <QPushButton>

#include "adjust/frm_basic_settings.h"
#include "adjust/frm_image_control.h"

AdjustCommands::AdjustCommands(QWidget* owner, GrabberDriver& driver, Platform& platform,
                               AcquisitionSettings& settings)
    : owner_(owner), driver_(driver), platform_(platform), settings_(settings) {}

void AdjustCommands::ShowImageControl() {
  // A null pointer means either no dialog yet or one deleted on close, so the next call builds a
  // fresh dialog and its opening steps run again.
  if (!imageControl_) {
    imageControl_ = new frmImageControl(owner_, driver_, platform_, settings_);
    imageControl_->setAttribute(Qt::WA_DeleteOnClose);
    frmImageControl* dialog = imageControl_;
    QObject::connect(dialog->findChild<QPushButton*>("cmdOK"), &QPushButton::clicked, dialog,
                     [this, dialog] {
                       if (ImageControlCommitted)
                         ImageControlCommitted(dialog->Model().Adjustments());
                     });
    imageControl_->show();
  }
  imageControl_->raise();
  imageControl_->activateWindow();
}

frmImageControl* AdjustCommands::ImageControl() const {
  return imageControl_;
}

// Modal to the main window without an event loop of its own, so the live display goes on
// behind it.
void AdjustCommands::ShowBasicSettings() {
  if (!basicSettings_) {
    basicSettings_ = new frmBasicSettings(owner_, settings_);
    frmBasicSettings* dialog = basicSettings_;
    // No delete-on-close here: the dialog is deleted once it finishes, by OK or Cancel, which
    // clears basicSettings_.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    QObject::connect(dialog->findChild<QPushButton*>("cmdOK"), &QPushButton::clicked, dialog,
                     [this] {
                       if (BasicSettingsCommitted) BasicSettingsCommitted();
                     });
    dialog->open();
  }
  basicSettings_->raise();
  basicSettings_->activateWindow();
}
