#pragma once

#include <QDialog>

#include "adjust/basic_settings_model.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

// The "Basic Settings" window: binds the controls of BasicSettingsModel and reads the
// colour system when it is created. It is left through OK or Cancel (Escape and a close
// request from the window system count as Cancel).
class frmBasicSettings : public QDialog {
  Q_OBJECT

 public:
  frmBasicSettings(QWidget* owner, AcquisitionSettings& settings);

  BasicSettingsModel& Model() { return model_; }

  QGroupBox* fraColorSystem;
  QRadioButton* optNTSC_M;
  QRadioButton* optPAL_BDGHI;
  QRadioButton* optSECAM;
  QRadioButton* optPAL_M;
  QRadioButton* optPAL_N;
  QRadioButton* optAUTO;
  QGroupBox* fraGrabbertype;
  QRadioButton* optKR210;
  QRadioButton* optPB440;
  QRadioButton* NT520;
  QRadioButton* NT520M3;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void BindControls();

  BasicSettingsModel model_;
};
