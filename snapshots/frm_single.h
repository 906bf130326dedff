#pragma once

#include <QWidget>

#include "core/snapshot_window.h"
#include "display/picture_window.h"

class SnapshotBook;

// A snapshot window: an MDI child that shows the picture it was given, frozen, at its own
// size. Its client area is the picture size, so the whole picture is kept and shown.
class frmSingle : public QWidget, public PictureWindow, public SnapshotWindow {
  Q_OBJECT

 public:
  // Loads the window with `picture` as its picture; it is not shown yet.
  frmSingle(SnapshotBook& book, int number, KeptPicture picture);
  ~frmSingle() override;

  const KeptPicture& PersistentImage() const override { return picture_; }
  int Number() const override { return number_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  SnapshotBook& book_;
  const int number_;
  const KeptPicture picture_;
  bool unloaded_ = false;
};
