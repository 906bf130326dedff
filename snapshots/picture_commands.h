#pragma once

#include <string>

#include "core/platform.h"
#include "snapshots/picture_desk.h"
#include "snapshots/snapshot_book.h"

// "Sna&pshot", "&Save" and "Save &as...": they act on the picture of the active child
// window, and with no such window they do nothing.
class PictureCommands {
 public:
  // `rememberedName` is the Save dialog's memory of the last file name chosen.
  PictureCommands(SnapshotBook& book, PictureDesk& desk, Platform& platform,
                  std::string& rememberedName)
      : book_(book), desk_(desk), platform_(platform), rememberedName_(rememberedName) {}

  void Snapshot();
  // Writes the next free number's file; SaveCount takes that number once the file is
  // written, so a failed write leaves it for the next Save. A number whose file is
  // already there is passed over: Save never replaces a file.
  void Save();
  // Opens the Save dialog and returns; the choice is written once the dialog is closed,
  // under a name with the suffix of the format written. A file of that name is replaced
  // only after the operator agrees; otherwise the dialog opens again at that name. A
  // cancelled dialog writes nothing and says nothing.
  void SaveAs();

  int SaveCount() const { return saveCount_; }
  // "Grab" + k + ".BMP", without a folder: the file goes to the working directory.
  static std::string SaveFileName(int k);
  static std::string SaveFailureMessage(const std::string& fileName, const std::string& reason);

 private:
  void ChooseSaveAsName(const std::string& startName);
  // Returns whether the file was written; a failure is reported with the file's full name.
  bool Write(const std::string& fileName, ExistingFile existing);

  SnapshotBook& book_;
  PictureDesk& desk_;
  Platform& platform_;
  std::string& rememberedName_;
  int saveCount_ = 0;
};
