#pragma once

#include <QPointer>

class GrabberDriver;
class Platform;
class QWidget;
class frmBasicSettings;
class frmImageControl;
struct AcquisitionSettings;

// The menu commands "&Image Control..." and "&Basic Settings...": both dialogs are owned
// by the main window and exist at most once.
class AdjustCommands {
 public:
  AdjustCommands(QWidget* owner, GrabberDriver& driver, Platform& platform,
                 AcquisitionSettings& settings);

  // Modeless: opens the dialog, or brings the open one to the front without running its
  // opening steps again.
  void ShowImageControl();
  // Modal to the main window: opens the dialog, or brings the open one to the front, and
  // returns at once; the dialog goes when it closes.
  void ShowBasicSettings();

  // The open Image control dialog, or null.
  frmImageControl* ImageControl() const;

 private:
  QWidget* owner_;
  GrabberDriver& driver_;
  Platform& platform_;
  AcquisitionSettings& settings_;
  QPointer<frmImageControl> imageControl_;
  QPointer<frmBasicSettings> basicSettings_;
};
