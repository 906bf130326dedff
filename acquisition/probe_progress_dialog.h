#pragma once

#include <QDialog>

class QLabel;

// The window the probe's progress shows in: a line of text over a busy bar, laid out so
// that it grows with the text and is never cut off, modal to the whole program while it
// shows. The operator cannot dismiss it, neither by Esc nor from the title bar, which has
// no close button: a scan cut short would leave the main window open to a second scan
// inside the first.
class ProbeProgressDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ProbeProgressDialog(QWidget* owner);

  void SetText(const QString& text);
  QString Text() const;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* text_;
};
