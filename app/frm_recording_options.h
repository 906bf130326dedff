#pragma once

#include <QDialog>

#include "app/recording_options_model.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Recording Options" window: binds the controls of RecordingOptionsModel. It is left
// through OK or Cancel (Escape and a close request from the window system count as Cancel).
class frmRecordingOptions : public QDialog {
  Q_OBJECT

 public:
  frmRecordingOptions(QWidget* owner, RecordingOptions& options, const std::string& defaultFolder);

  RecordingOptionsModel& Model() { return model_; }

  QLineEdit* txtFolder;
  QPushButton* cmdBrowse;
  QRadioButton* optH264;
  QRadioButton* optFFV1;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void BindControls();

  RecordingOptionsModel model_;
};
