#pragma once

#include <memory>

#include "driver/grabber_driver.h"
#include "shell/menu_rules.h"
#include "shell/program_state.h"
#include "shell/qt_platform.h"
#include "snapshots/snapshot_book.h"

class AdjustCommands;
class ImageOptionsCommand;
class LiveWindowFactory;
class MultiOptionsCommand;
class MdiPictureDesk;
class PictureCommands;
class frmMain;

// The composition root: creates the program-wide state, the platform and the main
// window, and wires each menu command to the window or procedure that serves it.
class Application {
 public:
  explicit Application(std::unique_ptr<GrabberDriver> driver);
  ~Application();

  frmMain& MainWindow() { return *main_; }

 private:
  void WireCommands();

  ProgramState state_;
  std::unique_ptr<GrabberDriver> driver_;
  QtPlatform platform_;
  MenuRules rules_{state_};
  // Outlives the main window: snapshot windows clear their entries as they are destroyed.
  SnapshotBook snapshots_{state_, rules_};
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<MdiPictureDesk> pictureDesk_;
  std::unique_ptr<PictureCommands> pictureCommands_;
  std::unique_ptr<AdjustCommands> adjust_;
  std::unique_ptr<LiveWindowFactory> liveWindows_;
  std::unique_ptr<MultiOptionsCommand> multiOptions_;
  std::unique_ptr<ImageOptionsCommand> imageOptions_;
};
