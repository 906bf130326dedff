#pragma once

#include <functional>
#include <utility>

#include "core/program_state.h"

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
  // `changed` runs after every change of the flags, for the view.
  MenuRules(ProgramState& state, std::function<void()> changed)
      : state_(state), changed_(std::move(changed)) {}

  const MenuFlags& Flags() const { return flags_; }

  // Live start, after the Multi options dialog closed, before the live loop begins.
  void LiveStarted();
  void LiveWindowOpened();
  // Also sets StopLive: closing any live window stops the live display.
  void LiveWindowClosed();
  void SnapshotWindowOpened();
  void SnapshotWindowClosed();
  // The main window starts closing (Exit or its close box): the live display stops at once.
  void MainWindowClosing();

  // "&Color Bars": flips the check mark; the command switches the test pattern to match.
  void ToggleColorBars();

 private:
  void DisableFileCommandsWhenNoWindowLeft();
  void Notify();

  ProgramState& state_;
  std::function<void()> changed_;
  MenuFlags flags_;
};
