#pragma once

#include <memory>
#include <optional>
#include <string>

#include "acquisition/live_selection.h"
#include "app/password_keeper.h"
#include "app/publishing_port.h"
#include "app/qt_platform.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "driver/grabber_driver.h"
#include "snapshots/snapshot_book.h"

class AdjustCommands;
class PublishingCommand;
class RecordingCommand;
class ColorBarsCommand;
class ImageOptionsCommand;
class LiveWindowFactory;
class MultiOptionsCommand;
class MdiPictureDesk;
class PictureCommands;
class frmMain;
class SettingsKeeper;
class PlacingLiveWindowFactory;

// How the command line asks the program to start.
struct StartOptions {
  // Starts from the defaults rather than the settings file.
  bool ResetSettings = false;
  // Starts the live display as soon as the event loop runs.
  bool Live = false;
  // Starts recording when the first live display runs, as Start Recording would.
  bool Record = false;
  // Publishes to this address template when the first live display runs, as Start
  // Publishing would, in place of the remembered template and for this run only.
  std::optional<std::string> Publish;
};

// Where the application reaches past itself for publishing: the engine and the keyring.
// Null ones are the program's own.
struct PublishingServices {
  std::unique_ptr<PublishingPort> Port;
  std::unique_ptr<PasswordKeeper> Passwords;
};

// The composition root: creates the program-wide state, the platform and the main
// window, and wires each menu command to the window or procedure that serves it.
class Application {
 public:
  explicit Application(std::unique_ptr<GrabberDriver> driver, StartOptions options = {},
                       PublishingServices publishing = {});
  ~Application();

  frmMain& MainWindow() { return *main_; }
  // Once the main window shows: starts the live display when --live or "Start Live
  // Display at Launch" asks for it.
  void Started();

 private:
  ProgramState state_;
  std::unique_ptr<GrabberDriver> driver_;
  QtPlatform platform_;
  MenuRules rules_;
  // Outlive the main window, whose Publishing command uses them to its end.
  PublishingServices publishingServices_;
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
  PublishingCommand* publishing_ = nullptr;
  StartOptions options_;
  SettingsKeeper* settings_ = nullptr;
  std::unique_ptr<PlacingLiveWindowFactory> placedWindows_;

  void RememberSettings();
  void PutRememberedAdjustments(const LiveSelection& selection);
  void AddStartLiveItem();
};
