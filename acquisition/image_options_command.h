#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "acquisition/image_options_memory.h"

class GrabberDriver;
class Platform;
class QWidget;
class frmImageOptions;
struct ProgramState;

// Opens the Image options dialog, at most one at a time, and runs its OK: the settings
// commit, closing the dialog, then the opening of the Multi options dialog. The dialog's
// memory lives here, as long as the program.
class ImageOptionsCommand {
 public:
  // `openMultiOptions` is the commit's last step: the opening of the Multi options dialog.
  ImageOptionsCommand(QWidget* owner, ProgramState& state, GrabberDriver& driver,
                      Platform& platform, std::function<void()> openMultiOptions);
  ~ImageOptionsCommand();
  ImageOptionsCommand(const ImageOptionsCommand&) = delete;
  ImageOptionsCommand& operator=(const ImageOptionsCommand&) = delete;

  // From "&Live Images...": shows the dialog modal to the main window and returns at
  // once. After an OK the Multi options dialog opens once the click has been handled.
  void OpenModal();
  // From the Multi options dialog's Cancel: shows the dialog, not modal, and returns.
  void OpenModeless();

  // From "Start Live Display at Launch": the commit of an OK on the dialog as it would
  // open now, without showing it.
  void CommitWithoutShowing();

  const ImageOptionsMemory& Memory() const { return memory_; }
  ImageOptionsMemory& Memory() { return memory_; }
  // Runs after every commit of an OK.
  std::function<void()> Committed;
  // The open dialog, or null.
  frmImageOptions* Dialog() const;

 private:
  bool BringForward() const;
  frmImageOptions* Create();
  void Commit(frmImageOptions& dialog);
  void Open(Qt::WindowModality modality);
  void Close(frmImageOptions* dialog);

  QWidget* owner_;
  ProgramState& state_;
  GrabberDriver& driver_;
  Platform& platform_;
  const std::function<void()> openMultiOptions_;
  ImageOptionsMemory memory_;
  QPointer<frmImageOptions> dialog_;
  // Context of the queued opening of the Multi options dialog: it dies with the command.
  QObject queue_;
};
