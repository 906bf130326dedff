#include "acquisition/frm_live.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "controls/application_icon.h"
#include "core/menu_rules.h"
#include "recording/frame_recorder.h"

frmLive::frmLive(MenuRules& rules, QWidget* parent) : QWidget(parent), rules_(rules) {
  setObjectName("frmLive");
  setWindowTitle("Live Image");
  setWindowIcon(ApplicationIcon());
  // Every paint covers the whole client area, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  rules_.LiveWindowOpened();
}

// Painting onto the screen shows the frame at once.
int frmLive::PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
  persistentDrawing_ = false;
  const int lines = pictures_.DrawOnScreen(info, bits, width, height);
  if (lines != 0)
    repaint(0, 0, pictures_.Screen().Image.width(), pictures_.Screen().Image.height());
  return lines;
}

int frmLive::KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
  persistentDrawing_ = true;
  const int lines = pictures_.DrawIntoKept(info, bits, width, height);
  if (lines != 0) frameRate_.Record(FrameRateMeter::Clock::now());
  return lines;
}

void frmLive::AttachRecorder(std::shared_ptr<FrameRecorder> recorder) {
  recorder_ = std::move(recorder);
}

void frmLive::RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) {
  if (recorder_) recorder_->Offer(bits, grabbed);
}

void frmLive::SetPictureSize(QSize size) {
  pictureSize_ = size;
  setFixedSize(size);
}

void frmLive::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = Shown().Image;
  painter.drawImage(event->rect().topLeft(), image, event->rect());
  // Before the first frame, or with a smaller one, the rest shows the background.
  const QColor background = palette().color(QPalette::Window);
  if (image.width() < width())
    painter.fillRect(image.width(), 0, width() - image.width(), height(), background);
  if (image.height() < height())
    painter.fillRect(0, image.height(), image.width(), height() - image.height(), background);
}

void frmLive::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  // The file is complete before the window goes; a failure is the recording's to report.
  if (recorder_) recorder_->Stop();
  recorder_.reset();
  rules_.LiveWindowClosed();
}
