#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/recording_options_model.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The "Recording Options" window: binds the controls of RecordingOptionsModel. It is left
// through OK or Cancel (Escape and a close request from the window system count as Cancel);
// a folder OK refuses is said in a message box over it.
class frmRecordingOptions : public QDialog {
  Q_OBJECT

 public:
  frmRecordingOptions(QWidget* owner, RecordingOptions& options, const std::string& defaultFolder,
                      const std::string& homeFolder);

  RecordingOptionsModel& Model() { return model_; }

  // Runs when OK has stored the options.
  std::function<void()> Committed;

  QLineEdit* txtFolder;
  QPushButton* cmdBrowse;
  QRadioButton* optH264;
  QRadioButton* optFFV1;
  QCheckBox* chkTimeStamp;
  QLineEdit* txtSplitMinutes;
  QLineEdit* txtKeepFreeGB;
  QComboBox* comboRecordWhen;
  QLineEdit* txtPreMotion;
  QLineEdit* txtPostMotion;
  QScrollBar* HScrollMotion;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void BindControls();
  void ShowMessage(const std::string& text);

  RecordingOptionsModel model_;
};
