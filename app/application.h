#pragma once

#include <memory>

#include "app/qt_platform.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "driver/grabber_driver.h"
#include "snapshots/snapshot_book.h"

class AdjustCommands;
class RecordingCommand;
class ColorBarsCommand;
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
  ProgramState state_;
  std::unique_ptr<GrabberDriver> driver_;
  QtPlatform platform_;
  MenuRules rules_;
  // Outlives the main window: snapshot windows clear their entries as they are destroyed.
  SnapshotBook snapshots_{state_, rules_};
  std::unique_ptr<frmMain> main_;
  std::unique_ptr<MdiPictureDesk> pictureDesk_;
  std::unique_ptr<PictureCommands> pictureCommands_;
  std::unique_ptr<AdjustCommands> adjust_;
  std::unique_ptr<ColorBarsCommand> colorBars_;
  std::unique_ptr<LiveWindowFactory> liveWindows_;
  std::unique_ptr<MultiOptionsCommand> multiOptions_;
  std::unique_ptr<ImageOptionsCommand> imageOptions_;
  RecordingCommand* recording_ = nullptr;
};
