#include "acquisition/frm_live.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <utility>

#include "controls/application_icon.h"
#include "core/menu_rules.h"
#include "display/kept_picture_frame.h"
#include "display/raster_frame_paint.h"
#include "recording/frame_recorder.h"
#include "recording/frame_sink.h"

namespace {

// The red mark a window's title bar shows before its caption while it sees motion: the
// title's own text can take no colour, so its icon turns into a red disc.
const QIcon& MotionIcon() {
  static const QIcon kIcon = [] {
    QPixmap disc(32, 32);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(4, 4, 24, 24);
    return QIcon(disc);
  }();
  return kIcon;
}

}  // namespace

frmLive::frmLive(MenuRules& rules, QWidget* parent) : QWidget(parent), rules_(rules) {
  setObjectName("frmLive");
  setWindowTitle("Live Image");
  setWindowIcon(ApplicationIcon());
  // Every paint covers the whole client area, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  rules_.LiveWindowOpened();
  markTimer_.setSingleShot(true);
  markTimer_.setTimerType(Qt::PreciseTimer);
  connect(&markTimer_, &QTimer::timeout, this,
          [this] { RefreshMotionMark(std::chrono::steady_clock::now()); });
}

void frmLive::SetCaption(const std::string& caption) {
  caption_ = caption;
  setWindowTitle(QString::fromStdString(MarkedCaption(caption_, marked_)));
}

void frmLive::NoteMotion(bool motion, std::chrono::steady_clock::time_point now) {
  motion_.Note(motion, now);
  RefreshMotionMark(now);
}

// While the mark shows, the timer runs to the moment it goes: no frame need come to drop it,
// and a timer that fires early only sets itself again.
void frmLive::RefreshMotionMark(std::chrono::steady_clock::time_point now) {
  const bool shown = motion_.Shown(now);
  if (shown) markTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(motion_.Until() - now));
  if (shown == marked_) return;
  marked_ = shown;
  setWindowTitle(QString::fromStdString(MarkedCaption(caption_, marked_)));
  // The window frame around the live window (an MDI child's) shows the icon.
  if (QWidget* frame = parentWidget())
    frame->setWindowIcon(marked_ ? MotionIcon() : ApplicationIcon());
}

// Painting onto the screen shows the frame at once.
int frmLive::PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
  persistentDrawing_ = false;
  const FrameExtent extent = PaintedExtent(info, width, height);
  if (bits == nullptr || extent.Empty()) return 0;
  onScreen_ = {&info, bits, extent};
  repaint(0, 0, extent.Width, extent.Height);
  onScreen_ = {};
  return extent.Height;
}

int frmLive::KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height) {
  persistentDrawing_ = true;
  const int lines = kept_.Keep(info, bits, width, height);
  if (lines != 0) frameRate_.Record(FrameRateMeter::Clock::now());
  return lines;
}

void frmLive::AttachRecorder(std::shared_ptr<FrameRecorder> recorder) {
  recorder_ = std::move(recorder);
}

void frmLive::AttachPublisher(std::shared_ptr<FrameSink> publisher) {
  publisher_ = std::move(publisher);
}

void frmLive::RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed) {
  if (recorder_) recorder_->Offer(bits, grabbed);
  if (publisher_) publisher_->Offer(bits, grabbed);
}

void frmLive::SetPictureSize(QSize size) {
  pictureSize_ = size;
  setFixedSize(size);
  blank_.Image = QImage(size, QImage::Format_RGB32);
  blank_.Image.fill(Qt::black);
}

const KeptPicture& frmLive::PersistentImage() const {
  return kept_.View().Empty() ? blank_ : kept_.Picture();
}

void frmLive::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const DibView frame = onScreen_.Empty() ? kept_.View() : onScreen_;
  if (!PaintFrameIntoRasterImage(painter, event->region(), frame))
    PaintConverted(painter, event->rect());
  // Before the first frame, or with a smaller one, the rest shows the background.
  const int shownWidth = frame.Extent.Width;
  const int shownHeight = frame.Extent.Height;
  const QColor background = palette().color(QPalette::Window);
  if (shownWidth < width())
    painter.fillRect(shownWidth, 0, width() - shownWidth, height(), background);
  if (shownHeight < height())
    painter.fillRect(0, shownHeight, shownWidth, height() - shownHeight, background);
}

void frmLive::PaintConverted(QPainter& painter, const QRect& area) {
  if (onScreen_.Empty()) {
    painter.drawImage(area.topLeft(), kept_.Picture().Image, area);
    return;
  }
  DrawFrame(screenPicture_, *onScreen_.Info, onScreen_.Bits, onScreen_.Extent.Width,
            onScreen_.Extent.Height);
  painter.drawImage(area.topLeft(), screenPicture_.Image, area);
}

void frmLive::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  // The file is complete before the window goes; a failure is the recording's to report.
  if (recorder_) recorder_->Stop();
  recorder_.reset();
  if (const std::shared_ptr<FrameSink> publisher = std::exchange(publisher_, nullptr))
    emit PublisherReleased(publisher.get());
  rules_.LiveWindowClosed();
}
