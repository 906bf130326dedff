#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QStatusBar;
class frmMain;
struct ProgramState;

// Shows StatusText for the active child window in the main window's status bar, read
// four times a second: the live loop only records frame times, it never formats or
// allocates for the status bar. A live window's figures give way to "live display
// stopped" once its live display has stopped, or a later one has started.
class StatusBarBinder : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMilliseconds = 250;

  StatusBarBinder(const frmMain& main, const ProgramState& state);

  void Refresh();

 private:
  void RefreshMotion();

  const frmMain& main_;
  const ProgramState& state_;
  QLabel* label_;
  QLabel* motion_;
  QTimer timer_;
};
