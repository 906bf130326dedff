#pragma once

#include <QPointer>
#include <QWidget>

class PictureWindow;

// One child window's picture full screen on black, scaled to fit with its aspect kept.
// It follows the window: each repaint of the window, as a live display paints a frame,
// repaints the view, and the window's closing closes it. Esc or a double-click closes it.
class FullScreenView : public QWidget {
  Q_OBJECT

 public:
  // `source` is the child window's content, which keeps the picture in `picture`.
  FullScreenView(QWidget* source, const PictureWindow& picture, QWidget* owner);

  // Where a picture of `picture` size is drawn on an area of `area` size: as large as
  // fits, aspect kept, centred.
  static QRect FittedRect(QSize picture, QSize area);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> source_;
  const PictureWindow& picture_;
};
