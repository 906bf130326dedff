/*
 * Shows a kept picture in a fixed-size window, and tells its SnapshotBook when it loads, when it
 * unloads on close and when it is destroyed, so the book drops it from its list.
 */
#include "snapshots/frm_single.h"

#include <QCloseEvent>
#include <QPainter>

#include "controls/application_icon.h"
#include "snapshots/snapshot_book.h"

frmSingle::frmSingle(SnapshotBook& book, int number, KeptPicture picture)
    : book_(book), number_(number), picture_(std::move(picture)) {
  setObjectName("frmSingle");
  setWindowTitle("Single Image");
  setWindowIcon(ApplicationIcon());
  setFixedSize(picture_.Image.size());
  book_.Loaded();
}

frmSingle::~frmSingle() {
  book_.Forget(number_, this);
}

void frmSingle::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), picture_.Image, event->rect());
}

void frmSingle::closeEvent(QCloseEvent* event) {
  // Unloaded runs at most once, however many close events arrive.
  if (!unloaded_) {
    unloaded_ = true;
    book_.Unloaded(number_, this);
  }
  event->accept();
}
