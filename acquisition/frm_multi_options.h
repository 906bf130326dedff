#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class MultiOptionsModel;
class QLineEdit;
class QPushButton;
class QWidget;

// The Multi options dialog's window: four grabber panels, the delay and the two buttons,
// bound to its model, which it owns. It has no close button of its own; Esc and a close
// from the window system count as Cancel.
class frmMultiOptions : public QDialog {
  Q_OBJECT

 public:
  frmMultiOptions(std::unique_ptr<MultiOptionsModel> model, QWidget* owner);

  ~frmMultiOptions() override;
  MultiOptionsModel& Model() { return *model_; }

  QLineEdit* txtDelay;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 signals:
  // The buttons, after the delay box has lost the focus; Escape and a close from the
  // window system count as Cancel.
  void OkChosen();
  void CancelChosen();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildPanel(int grabber);
  QWidget* BuildBottomRow();

  std::unique_ptr<MultiOptionsModel> model_;
};
