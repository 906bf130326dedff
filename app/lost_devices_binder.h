#pragma once

#include <QObject>
#include <QTimer>

class GrabberDriver;
class QLabel;
class frmMain;
struct ProgramState;

// Names in the main window's status bar the grabbers whose device is gone (unplugged),
// asked of the driver once a second; a driver that cannot say leaves the field empty.
class LostDevicesBinder : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMilliseconds = 1000;
  // The program shows grabbers 1 to 4.
  static constexpr int kGrabbers = 4;

  LostDevicesBinder(const frmMain& main, GrabberDriver& driver, const ProgramState& state);

  void Refresh();

 private:
  GrabberDriver& driver_;
  const ProgramState& state_;
  QLabel* label_;
  QTimer timer_;
};
