#pragma once

#include "core/menu_rules.h"

// The menu flags a test expects: the three file commands together, and Snapshot.
inline MenuFlags Flags(bool fileCommands, bool snapshot) {
  MenuFlags flags;
  flags.FileCloseEnabled = flags.FileSaveEnabled = flags.FileSaveasEnabled = fileCommands;
  flags.ImageSnapshotEnabled = snapshot;
  return flags;
}
