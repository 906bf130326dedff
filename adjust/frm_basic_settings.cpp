/*
 * Builds the Basic Settings window's widgets and ties each to its counterpart in
 * BasicSettingsModel, which does the work. The window only lays out the colour-system and
 * grabber-type groups and routes OK, Cancel and rejection to the model.
 */
#include "adjust/frm_basic_settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/control_bindings.h"
#include "controls/named_widget.h"

frmBasicSettings::frmBasicSettings(QWidget* owner, AcquisitionSettings& settings)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(settings, [this] { done(QDialog::Accepted); }) {
  setObjectName("frmBasicSettings");
  setWindowTitle("Basic Settings");
  // The model reads the settings before any widget exists, so the opening colour system is saved
  // and selected before binding ties the radio buttons to the model.
  model_.Form_Load();
  CreateControls();
  BindControls();
}

void frmBasicSettings::CreateControls() {
  fraColorSystem = new QGroupBox("Color System", this);
  fraColorSystem->setObjectName("fraColorSystem");
  optNTSC_M = Named<QRadioButton>(fraColorSystem, "optNTSC_M", "NTSC_M");
  optPAL_BDGHI = Named<QRadioButton>(fraColorSystem, "optPAL_BDGHI", "PAL_BDGHI");
  optSECAM = Named<QRadioButton>(fraColorSystem, "optSECAM", "SECAM");
  optPAL_M = Named<QRadioButton>(fraColorSystem, "optPAL_M", "PAL_M");
  optPAL_N = Named<QRadioButton>(fraColorSystem, "optPAL_N", "PAL_N");
  optAUTO = Named<QRadioButton>(fraColorSystem, "optAUTO", "AUTO");
  // Two rows of three options, filled left to right in the order of the model's group.
  auto* systems = new QGridLayout(fraColorSystem);
  systems->addWidget(optNTSC_M, 0, 0);
  systems->addWidget(optPAL_BDGHI, 0, 1);
  systems->addWidget(optSECAM, 0, 2);
  systems->addWidget(optPAL_M, 1, 0);
  systems->addWidget(optPAL_N, 1, 1);
  systems->addWidget(optAUTO, 1, 2);

  fraGrabbertype = new QGroupBox("Grabbertype", this);
  fraGrabbertype->setObjectName("fraGrabbertype");
  // Disabling the frame disables every button inside it, so the grabber type can be seen but not
  // changed.
  fraGrabbertype->setEnabled(false);
  optKR210 = Named<QRadioButton>(fraGrabbertype, "optKR210", "KR-210");
  optPB440 = Named<QRadioButton>(fraGrabbertype, "optPB440", "PB-440");
  NT520 = Named<QRadioButton>(fraGrabbertype, "NT520", "NT-520");
  NT520M3 = Named<QRadioButton>(fraGrabbertype, "NT520M3", "NT-520-M3");
  auto* types = new QHBoxLayout(fraGrabbertype);
  for (QRadioButton* type : {optKR210, optPB440, NT520, NT520M3}) types->addWidget(type);

  cmdOK = CommandButton(this, "cmdOK", "&OK");
  cmdCancel = CommandButton(this, "cmdCancel", "&Cancel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fraColorSystem);
  layout->addWidget(fraGrabbertype);
  layout->addLayout(OkCancelRow(cmdOK, cmdCancel));
  // The window takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmBasicSettings::BindControls() {
  BindOptionButton(optNTSC_M, model_.optNTSC_M);
  BindOptionButton(optPAL_BDGHI, model_.optPAL_BDGHI);
  BindOptionButton(optSECAM, model_.optSECAM);
  BindOptionButton(optPAL_M, model_.optPAL_M);
  BindOptionButton(optPAL_N, model_.optPAL_N);
  BindOptionButton(optAUTO, model_.optAUTO);
  BindOptionButton(optKR210, model_.optKR210);
  BindOptionButton(optPB440, model_.optPB440);
  BindOptionButton(NT520, model_.NT520);
  BindOptionButton(NT520M3, model_.NT520M3);
  BindButton(cmdOK, [this] { model_.cmdOK_Click(); });
  BindButton(cmdCancel, [this] { model_.cmdCancel_Click(); });
}

void frmBasicSettings::reject() {
  // Escape and window close take the same path as Cancel, so the opening colour system is put back
  // before the dialog ends.
  model_.cmdCancel_Click();
}
