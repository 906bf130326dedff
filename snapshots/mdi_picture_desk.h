#pragma once

#include <functional>

#include "snapshots/picture_desk.h"

class PictureWindow;
class SnapshotBook;
class MainWindowPort;

// The picture commands' desk in the main window's MDI area: the active child window's
// picture, snapshot windows as MDI children, the injected Save dialog and replace question,
// and the picture writer.
class MdiPictureDesk : public PictureDesk {
 public:
  // Opens the Save dialog and returns; the handler is told the choice.
  using FileChooser = std::function<void(const std::string& startName, ChoiceHandler chosen)>;
  // Asks whether to replace a file and returns; the handler is told the answer.
  using ReplaceQuestion = std::function<void(const std::string& fileName, AnswerHandler answer)>;

  MdiPictureDesk(MainWindowPort& main, SnapshotBook& book, FileChooser chooser,
                 ReplaceQuestion question)
      : main_(main), book_(book), chooser_(std::move(chooser)), question_(std::move(question)) {}

  bool HasActivePicture() override;
  SnapshotWindow* CreateSnapshotWindow(int number, const std::string& caption) override;
  void ShowSnapshotWindow(SnapshotWindow* window) override;
  void ChooseFileName(const std::string& startName, ChoiceHandler chosen) override;
  void AskToReplace(const std::string& fileName, AnswerHandler answer) override;
  bool FileExists(const std::string& fileName) override;
  std::optional<std::string> WriteActivePicture(const std::string& fileName,
                                                ExistingFile existing) override;

 private:
  PictureWindow* ActivePictureWindow() const;

  MainWindowPort& main_;
  SnapshotBook& book_;
  FileChooser chooser_;
  ReplaceQuestion question_;
};
