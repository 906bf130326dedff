/*
 * Draws the emblem on a 32-unit grid scaled to the requested size. It gathers 16, 32 and 64 pixel
 * renderings into one icon, from which Qt picks the closest size.
 */
#include "controls/application_icon.h"

#include <QPainter>

QPixmap ApplicationEmblem(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the 32-unit grid onto `size` pixels; for size 16 every coordinate below is halved.
  painter.scale(size / 32.0, size / 32.0);
  // A stripe of colour bars along the bottom.
  const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                         Qt::magenta, Qt::red,    Qt::blue, Qt::black};
  // Eight bars 4 units wide fill the full 32-unit width, from y 26 down to the bottom edge at 32.
  for (int i = 0; i < 8; ++i) painter.fillRect(QRectF(i * 4, 26, 4, 6), bars[i]);
  // The camera body and lens.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(60, 70, 90));
  painter.drawRoundedRect(QRectF(3, 7, 22, 16), 3, 3);
  painter.drawPolygon(
      QPolygonF({QPointF(25, 12), QPointF(31, 8), QPointF(31, 22), QPointF(25, 18)}));
  painter.setBrush(QColor(120, 200, 255));
  painter.drawEllipse(QPointF(14, 15), 5.5, 5.5);
  painter.setBrush(Qt::red);
  painter.drawEllipse(QPointF(6.5, 10), 1.5, 1.5);
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) icon.addPixmap(ApplicationEmblem(size));
  return icon;
}
