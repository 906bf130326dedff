#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QStatusBar;
class frmMain;

// Shows StatusText for the active child window in the main window's status bar, read
// four times a second: the live loop only records frame times, it never formats or
// allocates for the status bar.
class StatusBarBinder : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMilliseconds = 250;

  explicit StatusBarBinder(const frmMain& main);

  void Refresh();

 private:
  const frmMain& main_;
  QLabel* label_;
  QTimer timer_;
};
