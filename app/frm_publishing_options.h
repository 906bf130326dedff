#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/publishing_options_model.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The "Publishing Options" window: binds the controls of PublishingOptionsModel. It is left
// through OK or Cancel (Escape and a close request from the window system count as Cancel);
// an address OK refuses is said in a message box over it. The password shows as dots.
class frmPublishingOptions : public QDialog {
  Q_OBJECT

 public:
  frmPublishingOptions(QWidget* owner, PublishingOptions& options, std::string& password,
                       bool inKeyring);

  PublishingOptionsModel& Model() { return model_; }

  // Runs when OK has stored the options and the password.
  std::function<void()> Committed;

  QLineEdit* txtAddress;
  QLineEdit* txtPassword;
  QLineEdit* txtBitRate;
  QLineEdit* txtKeyframe;
  QLabel* labKeyring;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void BindControls();
  void ShowMessage(const std::string& text);

  PublishingOptionsModel model_;
};
