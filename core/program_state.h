#pragma once

#include <cstdint>
#include <vector>

#include "core/acquisition_settings.h"
#include "core/display_bitmap_info.h"
#include "core/snapshot_window.h"

// Everything several windows and procedures share, created once by the application and
// handed to the parts that use it.
struct ProgramState {
  AcquisitionSettings Settings;
  // -1 = stop, 0 = run. Set by a closing live window and by a failed paint; read by the
  // live loop after every pass.
  int16_t StopLive = 0;
  // Set as the main window starts closing: from then on the live loop makes no driver call.
  bool ProgramEnding = false;
  // Raised by every live loop as it starts, so a loop whose wait served the start of
  // another, nested one knows its own cycle is stale once that one has ended.
  int LiveLoopStarts = 0;
  // The picture buffer the frame painter reads from; set by the live loop per grabber.
  const uint8_t* CurrentPictureBuffer = nullptr;
  // The header every frame is painted with; built when a live loop starts.
  DisplayBitmapInfo DisplayBitmap;
  // Open live and snapshot windows.
  int OpenWindowCount = 0;
  int SnapshotCount = 0;
  // Index n holds snapshot #n; index 0 stays empty. Entries are never removed; an entry
  // whose window was closed reads as null.
  std::vector<SnapshotWindow*> SnapshotWindows;
};
