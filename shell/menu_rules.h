#pragma once

#include <functional>

#include "shell/program_state.h"

class GrabberDriver;

// The main window's menu items whose state changes while the program runs.
struct MenuFlags {
  bool FileCloseEnabled = false;
  bool FileSaveEnabled = false;
  bool FileSaveasEnabled = false;
  bool ImageSnapshotEnabled = false;
  bool ColorBarsChecked = false;

  bool operator==(const MenuFlags&) const = default;
};

// The enabling rules of "&Close", "&Save", "Save &as..." and "Sna&pshot", kept with the
// open-window count they depend on, and the colour-bar switch. Live start, the live and
// snapshot windows report their events here; the main window only shows the flags.
class MenuRules {
 public:
  explicit MenuRules(ProgramState& state) : state_(state) {}

  const MenuFlags& Flags() const { return flags_; }
  // Called after every change of the flags, for the view.
  std::function<void()> Changed;

  // Live start, after the Multi options dialog closed, before the live loop begins.
  void LiveStarted();
  void LiveWindowOpened();
  // Also sets StopLive: closing any live window stops the live display.
  void LiveWindowClosed();
  void SnapshotWindowOpened();
  void SnapshotWindowClosed();
  // The main window starts closing (Exit or its close box): the live display stops at once.
  void MainWindowClosing();

  // "&Color Bars": flips the check mark and switches the test pattern on grabber 1.
  void ToggleColorBars(GrabberDriver& driver);

 private:
  void DisableFileCommandsWhenNoWindowLeft();
  void Notify();

  ProgramState& state_;
  MenuFlags flags_;
};
