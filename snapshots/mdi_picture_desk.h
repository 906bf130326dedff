#pragma once

#include <functional>

#include "snapshots/picture_desk.h"

class PictureWindow;
class SnapshotBook;
class frmMain;

// The picture commands' desk in the main window's MDI area: the active child window's
// picture, snapshot windows as MDI children, the injected Save dialog and the BMP writer.
class MdiPictureDesk : public PictureDesk {
 public:
  // Returns the chosen file name, or nothing when the operator cancels.
  using FileChooser = std::function<std::optional<std::string>(const std::string& startName)>;

  MdiPictureDesk(frmMain& main, SnapshotBook& book, FileChooser chooser)
      : main_(main), book_(book), chooser_(std::move(chooser)) {}

  bool HasActivePicture() override;
  frmSingle* CreateSnapshotWindow(int number, const std::string& caption) override;
  void ShowSnapshotWindow(frmSingle* window) override;
  std::optional<std::string> ChooseFileName(const std::string& startName) override;
  bool FileExists(const std::string& fileName) override;
  std::optional<std::string> WriteActivePicture(const std::string& fileName,
                                                ExistingFile existing) override;

 private:
  PictureWindow* ActivePictureWindow() const;

  frmMain& main_;
  SnapshotBook& book_;
  FileChooser chooser_;
};
