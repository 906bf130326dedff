#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>

#include "adjust/board_adjustments.h"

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

  // Run when OK closes the dialog: Image control's with what it left on each grabber it
  // showed.
  std::function<void(const std::map<int16_t, BoardAdjustments>&)> ImageControlCommitted;
  std::function<void()> BasicSettingsCommitted;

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
