#pragma once

#include <QByteArray>
#include <QCloseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "display/picture_window.h"

// Kept pictures whose every pixel differs from its neighbours, so a swapped channel, a
// flipped row or a lost padding byte shows.
inline KeptPicture GreyPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int level = (x * 37 + y * 101) % 256;
      image.setPixel(x, y, qRgb(level, level, level));
    }
  return {image, true};
}

inline KeptPicture ColourPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 40) % 256, (y * 70 + 5) % 256, (x * 13 + y * 29 + 100) % 256));
  return {image, false};
}

// The picture as ImageMagick's rgb: output lays it out: top row first, red, green, blue.
inline QByteArray RgbBytes(const QImage& image) {
  QByteArray bytes;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      bytes.append(static_cast<char>(qRed(pixel)));
      bytes.append(static_cast<char>(qGreen(pixel)));
      bytes.append(static_cast<char>(qBlue(pixel)));
    }
  return bytes;
}

// Stands in for a live window: a child window that keeps a picture and tells when it closes.
class PictureWindowStandIn : public QWidget, public PictureWindow {
 public:
  explicit PictureWindowStandIn(KeptPicture picture, std::function<void()> closed = {})
      : picture_(std::move(picture)), closed_(std::move(closed)) {
    setFixedSize(picture_.Image.size());
  }

  const KeptPicture& PersistentImage() const override { return picture_; }
  void SetPicture(KeptPicture picture) { picture_ = std::move(picture); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_.Image); }
  void closeEvent(QCloseEvent* event) override {
    if (closed_) closed_();
    event->accept();
  }

 private:
  KeptPicture picture_;
  std::function<void()> closed_;
};
