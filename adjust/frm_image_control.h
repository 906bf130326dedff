#pragma once

#include <QDialog>

#include "adjust/image_control_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

// The "Image Control" window: binds the controls of ImageControlModel. Its opening steps
// run when it is created; it is left through OK or Cancel (Escape and a close request
// from the window system count as Cancel).
class frmImageControl : public QDialog {
  Q_OBJECT

 public:
  frmImageControl(QWidget* owner, GrabberDriver& driver, Platform& platform,
                  const AcquisitionSettings& settings);

  ImageControlModel& Model() { return model_; }

  QScrollBar* HScrollBrightness;
  QScrollBar* HScrollContrast;
  QScrollBar* HScrollSatU;
  QScrollBar* HScrollSatV;
  QScrollBar* HScrollHue;
  QLabel* labBrightness;
  QLabel* labContrast;
  QLabel* labSatU;
  QLabel* labSatV;
  QLabel* labHue;
  QCheckBox* chkUV;
  QCheckBox* chkLuma;
  QComboBox* comboGrabberNumber;
  QPushButton* cmdStandard;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void BindControls();

  ImageControlModel model_;
};
