#include "snapshots/mdi_picture_desk.h"

#include <QMdiSubWindow>

#include "shell/frm_main.h"
#include "snapshots/bitmap_file.h"
#include "snapshots/frm_single.h"

bool MdiPictureDesk::HasActivePicture() {
  return ActivePictureWindow() != nullptr;
}

frmSingle* MdiPictureDesk::CreateSnapshotWindow(int number, const std::string& caption) {
  auto* window = new frmSingle(book_, number, ActivePictureWindow()->PersistentImage());
  window->setWindowTitle(QString::fromStdString(caption));
  return window;
}

void MdiPictureDesk::ShowSnapshotWindow(frmSingle* window) {
  QMdiSubWindow* frame = main_.ShowChild(window);
  // The frame fits the picture exactly and the operator cannot resize it.
  frame->setFixedSize(frame->sizeHint());
}

std::optional<std::string> MdiPictureDesk::ChooseFileName(const std::string& startName) {
  return chooser_(startName);
}

std::optional<std::string> MdiPictureDesk::WriteActivePicture(const std::string& fileName) {
  const PictureWindow* window = ActivePictureWindow();
  if (!window) return "no window with a picture is open";
  if (const std::optional<QString> failure =
          WriteBitmapFile(window->PersistentImage(), QString::fromStdString(fileName)))
    return failure->toStdString();
  return std::nullopt;
}

PictureWindow* MdiPictureDesk::ActivePictureWindow() const {
  return dynamic_cast<PictureWindow*>(main_.ActiveChild());
}
