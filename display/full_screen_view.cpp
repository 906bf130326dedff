/*
 * Draws the picture that a PictureWindow keeps, scaled to the view's size on black. An event
 * filter on the source widget repaints the view whenever the source paints and closes it when the
 * source closes. Destroying the source closes it too. Because of WA_DeleteOnClose, closing also
 * deletes the view.
 */
#include "display/full_screen_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "display/picture_window.h"

FullScreenView::FullScreenView(QWidget* source, const PictureWindow& picture, QWidget* owner)
    : QWidget(owner, Qt::Window), source_(source), picture_(picture) {
  setObjectName("FullScreenView");
  setWindowTitle(source->windowTitle() + " - Full Screen");
  // Deletion on close is what empties FullScreenSwitch's QPointer, so a later Show can open a new
  // view.
  setAttribute(Qt::WA_DeleteOnClose);
  // paintEvent covers every pixel with black first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  source->installEventFilter(this);
  connect(source, &QObject::destroyed, this, &QWidget::close);
}

QRect FullScreenView::FittedRect(QSize picture, QSize area) {
  // An empty size on either side gives an empty rect, and paintEvent then draws only black.
  if (picture.isEmpty() || area.isEmpty()) return {};
  const QSize fitted = picture.scaled(area, Qt::KeepAspectRatio);
  // For example, a 720 x 576 picture on 1920 x 1080 scales to 1350 x 1080 and is placed at (285,
  // 0).
  return {QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
          fitted};
}

// Nearest-neighbour scaling: on a 1920 x 1080 screen it costs about 2 memcpy of the screen
// against about 6 for smooth scaling (bench/display), so a live picture keeps its pace.
void FullScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QImage& image = picture_.PersistentImage().Image;
  const QRect target = FittedRect(image.size(), size());
  if (!target.isEmpty()) painter.drawImage(target, image);
}

void FullScreenView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape)
    close();
  else
    QWidget::keyPressEvent(event);
}

void FullScreenView::mouseDoubleClickEvent(QMouseEvent*) {
  close();
}

bool FullScreenView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == source_) {
    // Each source paint, such as a new live frame, schedules a repaint that draws the picture's
    // latest contents.
    if (event->type() == QEvent::Paint) update();
    if (event->type() == QEvent::Close) close();
  }
  return QWidget::eventFilter(watched, event);
}
