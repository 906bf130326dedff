/*
 * Runs the three picture commands against a PictureDesk. Snapshot numbers a window and files it in
 * the SnapshotBook before showing it, Save takes the next unused Grab number, and Save As goes
 * through the asynchronous dialog and the replace question.
 */
#include "snapshots/picture_commands.h"

#include <filesystem>

void PictureCommands::Snapshot() {
  if (!desk_.HasActivePicture()) return;
  const int number = book_.TakeNumber();
  SnapshotWindow* window = desk_.CreateSnapshotWindow(number, SnapshotBook::Caption(number));
  book_.Keep(number, window);
  desk_.ShowSnapshotWindow(window);
}

void PictureCommands::Save() {
  if (!desk_.HasActivePicture()) return;
  // A file of that name was left by an earlier run or by someone else.
  int number = saveCount_;
  // Example: with saveCount_ at 2 and Grab3.BMP present, numbers 3 and 4 are tried and Grab4.BMP
  // is written; saveCount_ becomes 4 only if that write succeeds.
  do {
    ++number;
  } while (desk_.FileExists(SaveFileName(number)));
  if (Write(SaveFileName(number), ExistingFile::Keep)) saveCount_ = number;
}

void PictureCommands::SaveAs() {
  if (!desk_.HasActivePicture()) return;
  ChooseSaveAsName(rememberedName_);
}

void PictureCommands::ChooseSaveAsName(const std::string& startName) {
  desk_.ChooseFileName(startName, [this](const std::optional<PictureDesk::SaveChoice>& choice) {
    if (!choice || choice->FileName.empty()) return;
    // Example: "pic" chosen with the PNG filter becomes "pic.png", while "pic.BMP" stays as it is
    // whatever the filter.
    const std::string fileName = NameInFormat(choice->FileName, choice->Format);
    rememberedName_ = fileName;
    if (!desk_.FileExists(fileName)) {
      Write(fileName, ExistingFile::Keep);
      return;
    }
    // Declining reopens the dialog at that name rather than ending the command.
    desk_.AskToReplace(fileName, [this, fileName](bool replace) {
      if (replace)
        Write(fileName, ExistingFile::Replace);
      else
        ChooseSaveAsName(fileName);
    });
  });
}

std::string PictureCommands::SaveFileName(int k) {
  return "Grab" + std::to_string(k) + ".BMP";
}

std::string PictureCommands::SaveFailureMessage(const std::string& fileName,
                                                const std::string& reason) {
  return "The picture could not be saved as " + fileName + ": " + reason;
}

// The message names the folder too: a name without one goes to the working folder, which
// the operator may not know.
bool PictureCommands::Write(const std::string& fileName, ExistingFile existing) {
  const std::optional<std::string> failure = desk_.WriteActivePicture(fileName, existing);
  if (!failure) return true;
  std::error_code error;
  // If absolute fails, the message falls back to the name as given.
  const std::filesystem::path full = std::filesystem::absolute(fileName, error);
  platform_.ShowMessage(SaveFailureMessage(error ? fileName : full.string(), *failure));
  return false;
}
