#pragma once

#include <optional>
#include <string>

#include "snapshots/complete_file.h"

class SnapshotWindow;

// What the picture commands need of the window system: the active child window's picture,
// snapshot windows, the Save dialog and the bitmap writer.
class PictureDesk {
 public:
  virtual ~PictureDesk() = default;

  // Whether the active child window keeps a picture (a live or a snapshot window is active).
  virtual bool HasActivePicture() = 0;
  // Creates a snapshot window numbered `number` with a copy of the active child window's
  // picture and the caption given; the window loads but is not shown yet.
  virtual SnapshotWindow* CreateSnapshotWindow(int number, const std::string& caption) = 0;
  // Shows the window as a child of the main window; it becomes the active child.
  virtual void ShowSnapshotWindow(SnapshotWindow* window) = 0;
  // The Save dialog, starting at `startName`; nothing when the operator cancels.
  virtual std::optional<std::string> ChooseFileName(const std::string& startName) = 0;
  // Whether anything has that name: a file, a folder or a symbolic link, even a broken one.
  virtual bool FileExists(const std::string& fileName) = 0;
  // Writes the active child window's picture as a PNG file when the name ends in ".png",
  // as a bitmap file otherwise. Returns why it failed, or
  // nothing once the file is complete on disk; a failed write leaves no file behind.
  virtual std::optional<std::string> WriteActivePicture(const std::string& fileName,
                                                        ExistingFile existing) = 0;
};
