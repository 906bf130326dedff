#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "display/picture_window.h"

// A child window that keeps a plain picture of one colour, 40 x 30.
class PictureChild : public QWidget, public PictureWindow {
 public:
  explicit PictureChild(QColor colour) {
    Picture.Image = QImage(40, 30, QImage::Format_RGB32);
    Picture.Image.fill(colour);
    setFixedSize(40, 30);
  }
  const KeptPicture& PersistentImage() const override { return Picture; }
  KeptPicture Picture;
};
