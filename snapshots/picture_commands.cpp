#include "snapshots/picture_commands.h"

void PictureCommands::Snapshot() {
  if (!desk_.HasActivePicture()) return;
  const int number = book_.TakeNumber();
  frmSingle* window = desk_.CreateSnapshotWindow(number, SnapshotBook::Caption(number));
  book_.Keep(number, window);
  desk_.ShowSnapshotWindow(window);
}

void PictureCommands::Save() {
  if (!desk_.HasActivePicture()) return;
  // A file of that name was left by an earlier run or by someone else.
  do {
    ++saveCount_;
  } while (desk_.FileExists(SaveFileName(saveCount_)));
  Write(SaveFileName(saveCount_), ExistingFile::Keep);
}

void PictureCommands::SaveAs() {
  if (!desk_.HasActivePicture()) return;
  const std::optional<std::string> chosen = desk_.ChooseFileName(rememberedName_);
  if (!chosen || chosen->empty()) return;
  rememberedName_ = *chosen;
  Write(*chosen, ExistingFile::Replace);
}

std::string PictureCommands::SaveFileName(int k) {
  return "Grab" + std::to_string(k) + ".BMP";
}

std::string PictureCommands::SaveFailureMessage(const std::string& fileName,
                                                const std::string& reason) {
  return "The picture could not be saved as " + fileName + ": " + reason;
}

void PictureCommands::Write(const std::string& fileName, ExistingFile existing) {
  if (const std::optional<std::string> failure = desk_.WriteActivePicture(fileName, existing))
    platform_.ShowMessage(SaveFailureMessage(fileName, *failure));
}
