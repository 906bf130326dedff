#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's emblem, name and version, and a one-line notice.
class frmAboutGrabber : public QDialog {
  Q_OBJECT

 public:
  explicit frmAboutGrabber(QWidget* owner);

  QLabel* Picture1;
  QLabel* labVersion;
  QLabel* labNotice;
  QPushButton* cmdOK;
};
