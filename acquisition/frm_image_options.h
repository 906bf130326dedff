#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ImageOptionsModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

// The Image options window: binds each widget to its control in the model and holds no
// rule of its own. It is left only through OK and Cancel; Escape and the window system's
// close request count as Cancel.
class frmImageOptions : public QDialog {
  Q_OBJECT

 public:
  frmImageOptions(QWidget* owner, std::shared_ptr<ImageOptionsModel> model);

  ImageOptionsModel& Model() const { return *model_; }

  QLineEdit* txtResX;
  QScrollBar* VScrollResX;
  QLineEdit* txtResY;
  QScrollBar* VScrollResY;
  QRadioButton* optFreeDefined;
  QRadioButton* optTVFormat;
  QLineEdit* txtSizeX;
  QScrollBar* VScrollSizeX;
  QLineEdit* txtSizeY;
  QScrollBar* VScrollSizeY;
  QCheckBox* chkImageWindow;
  QRadioButton* optField1;
  QRadioButton* optField2;
  QRadioButton* optFullFrame;
  QComboBox* comboDeinterlace;
  QCheckBox* chkLuma;
  QLineEdit* txtPosX;
  QScrollBar* VScrollPosX;
  QLineEdit* txtPosY;
  QScrollBar* VScrollPosY;
  QCheckBox* chkCenter;
  QRadioButton* optMonochrome;
  QRadioButton* optColor;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 signals:
  // OK and Cancel (Escape and the window system's close included), after the validation of
  // the box being edited has run; the command that opened the dialog carries them out.
  void OkChosen();
  void CancelChosen();

 public slots:
  void reject() override;

 protected:
  // The pointer over a free area of the dialog takes the focus to OK, so the validation of
  // the text box being edited runs.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void CreateControls();
  void LayOutRows();
  void BindControls();

  std::shared_ptr<ImageOptionsModel> model_;
};
