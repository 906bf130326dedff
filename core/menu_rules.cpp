/*
 * Turns window and live-display events into menu flags and the shared open-window count; each
 * event that changes a flag ends by calling the view's callback.
 */
#include "core/menu_rules.h"

void MenuRules::LiveStarted() {
  flags_.FileCloseEnabled = true;
  flags_.FileSaveEnabled = true;
  flags_.FileSaveasEnabled = true;
  Notify();
}

void MenuRules::LiveWindowOpened() {
  ++state_.OpenWindowCount;
  flags_.ImageSnapshotEnabled = true;
  Notify();
}

void MenuRules::LiveWindowClosed() {
  state_.StopLive = -1;
  flags_.ImageSnapshotEnabled = false;
  // The count lives in ProgramState and is shared with snapshot windows, so any window's close
  // lowers it.
  --state_.OpenWindowCount;
  DisableFileCommandsWhenNoWindowLeft();
  Notify();
}

void MenuRules::MainWindowClosing() {
  state_.ProgramEnding = true;
  state_.StopLive = -1;
}

void MenuRules::SnapshotWindowOpened() {
  ++state_.OpenWindowCount;
}

void MenuRules::SnapshotWindowClosed() {
  --state_.OpenWindowCount;
  // Snapshot stays enabled while any live or snapshot window remains open.
  if (state_.OpenWindowCount == 0) flags_.ImageSnapshotEnabled = false;
  DisableFileCommandsWhenNoWindowLeft();
  Notify();
}

void MenuRules::ToggleColorBars() {
  flags_.ColorBarsChecked = !flags_.ColorBarsChecked;
  Notify();
}

void MenuRules::DisableFileCommandsWhenNoWindowLeft() {
  // Zero here means no live or snapshot window is left.
  if (state_.OpenWindowCount != 0) return;
  flags_.FileCloseEnabled = false;
  flags_.FileSaveEnabled = false;
  flags_.FileSaveasEnabled = false;
}

void MenuRules::Notify() {
  changed_();
}
