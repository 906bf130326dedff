#pragma once

#include <functional>
#include <optional>
#include <string>

#include "snapshots/complete_file.h"
#include "snapshots/picture_file_format.h"

class SnapshotWindow;

// What the picture commands need of the window system: the active child window's picture,
// snapshot windows, the Save dialog and the bitmap writer.
class PictureDesk {
 public:
  // What the operator chose in the Save dialog: the file name and the format of the filter.
  struct SaveChoice {
    std::string FileName;
    PictureFileFormat Format = PictureFileFormat::Bitmap;
  };
  // Told the choice once the dialog is closed: nothing when the operator cancelled.
  using ChoiceHandler = std::function<void(const std::optional<SaveChoice>& choice)>;
  // Told whether the operator agrees to replace the file.
  using AnswerHandler = std::function<void(bool replace)>;

  virtual ~PictureDesk() = default;

  // Whether the active child window keeps a picture (a live or a snapshot window is active).
  virtual bool HasActivePicture() = 0;
  // Creates a snapshot window numbered `number` with a copy of the active child window's
  // picture and the caption given; the window loads but is not shown yet.
  virtual SnapshotWindow* CreateSnapshotWindow(int number, const std::string& caption) = 0;
  // Shows the window as a child of the main window; it becomes the active child.
  virtual void ShowSnapshotWindow(SnapshotWindow* window) = 0;
  // Opens the Save dialog, starting at `startName`, and returns at once: the dialog runs
  // no event loop of its own, so a live display goes on behind it. `chosen` is told the
  // operator's choice.
  virtual void ChooseFileName(const std::string& startName, ChoiceHandler chosen) = 0;
  // Asks whether the existing file `fileName` is to be replaced, and returns at once like
  // the Save dialog; `answer` is told the operator's answer.
  virtual void AskToReplace(const std::string& fileName, AnswerHandler answer) = 0;
  // Whether anything has that name: a file, a folder or a symbolic link, even a broken one.
  virtual bool FileExists(const std::string& fileName) = 0;
  // Writes the active child window's picture as a PNG file when the name ends in ".png",
  // as a bitmap file otherwise. Returns why it failed, or
  // nothing once the file is complete on disk; a failed write leaves no file behind.
  virtual std::optional<std::string> WriteActivePicture(const std::string& fileName,
                                                        ExistingFile existing) = 0;
};
