/*
 * Serves the picture commands from the main window's MDI area: the active child that is a
 * PictureWindow gives the picture, snapshots become frmSingle children, and the dialogs go to the
 * injected callbacks.
 */
#include "snapshots/mdi_picture_desk.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "controls/main_window_port.h"
#include "snapshots/bitmap_file.h"
#include "snapshots/frm_single.h"

bool MdiPictureDesk::HasActivePicture() {
  return ActivePictureWindow() != nullptr;
}

SnapshotWindow* MdiPictureDesk::CreateSnapshotWindow(int number, const std::string& caption) {
  // ActivePictureWindow is not checked for null here, so callers must first see HasActivePicture
  // return true.
  auto* window = new frmSingle(book_, number, ActivePictureWindow()->PersistentImage());
  window->setWindowTitle(QString::fromStdString(caption));
  return window;
}

void MdiPictureDesk::ShowSnapshotWindow(SnapshotWindow* window) {
  // The desk made every snapshot window it is asked to show.
  QMdiSubWindow* frame = main_.ShowChild(static_cast<frmSingle*>(window));
  // A fixed border with the close button only: no minimise, no maximise. Changing the
  // flags hides the frame, so it is shown and activated again.
  frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Fixing the frame at its size hint keeps the operator from resizing it.
  frame->setFixedSize(frame->sizeHint());
  frame->show();
  frame->mdiArea()->setActiveSubWindow(frame);
}

void MdiPictureDesk::ChooseFileName(const std::string& startName, ChoiceHandler chosen) {
  chooser_(startName, std::move(chosen));
}

void MdiPictureDesk::AskToReplace(const std::string& fileName, AnswerHandler answer) {
  question_(fileName, std::move(answer));
}

bool MdiPictureDesk::FileExists(const std::string& fileName) {
  std::error_code error;
  // symlink_status does not follow links, so a broken link counts as existing, and a failed status
  // call counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(fileName, error));
}

std::optional<std::string> MdiPictureDesk::WriteActivePicture(const std::string& fileName,
                                                              ExistingFile existing) {
  const PictureWindow* window = ActivePictureWindow();
  if (!window) return "no window with a picture is open";
  // The format follows the name's suffix, not the dialog's filter, and a failure's QString reason
  // is handed back as std::string.
  if (const std::optional<QString> failure =
          WritePictureFile(window->PersistentImage(), QString::fromStdString(fileName),
                           FileFormatFor(fileName), existing))
    return failure->toStdString();
  return std::nullopt;
}

PictureWindow* MdiPictureDesk::ActivePictureWindow() const {
  // Null when no child is active or when the active one is not a PictureWindow.
  return dynamic_cast<PictureWindow*>(main_.ActiveChild());
}
