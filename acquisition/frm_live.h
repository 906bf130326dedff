#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "acquisition/live_window_port.h"
#include "core/frame_rate_meter.h"
#include "display/kept_dib.h"
#include "display/motion_hold.h"
#include "display/picture_window.h"

class FrameRecorder;
class FrameSink;
class QPainter;
class MenuRules;

// A live window: shows the frames of one channel of one grabber and keeps the last one.
// Opening it counts it among the open windows and enables "Sna&pshot"; closing it stops
// the live display (MenuRules has the rules).
class frmLive : public QWidget, public PictureWindow {
  Q_OBJECT

 public:
  explicit frmLive(MenuRules& rules, QWidget* parent = nullptr);

  // Paints a frame onto the screen at once, its rows read during the call only.
  int PaintFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);
  // Keeps a copy of a frame: the window repaints from it when it is uncovered.
  int KeepFrame(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);
  // The board and input the window shows, as live start chose them.
  void SetSource(LiveSource source) { source_ = source; }
  LiveSource Source() const { return source_; }
  // The field order of its frames, as live start set the board up: what its recording says.
  void SetFieldOrder(FieldOrder order) { fieldOrder_ = order; }
  FieldOrder Fields() const { return fieldOrder_; }
  // The caption live start gave the window, without the motion mark its title may carry:
  // what recordings stamp and streams are named by.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  // The live loop's verdict on the frame just grabbed: the title shows the mark at once
  // and until a second after the last motion.
  void NoteMotion(bool motion, std::chrono::steady_clock::time_point now);
  bool MotionShown(std::chrono::steady_clock::time_point now) const { return motion_.Shown(now); }
  // Records the window's frames with `recorder` until the window closes, which completes
  // the file; null detaches the window from its recording.
  void AttachRecorder(std::shared_ptr<FrameRecorder> recorder);
  bool Recording() const { return recorder_ != nullptr; }
  // Publishes the window's frames through `publisher` until the window closes, which ends
  // its stream (PublisherReleased); null detaches the window from publishing.
  void AttachPublisher(std::shared_ptr<FrameSink> publisher);
  bool Publishing() const { return publisher_ != nullptr; }
  // Whether the live loop is to hand the window's frames over: to a recording, a stream
  // or both.
  bool HandsFramesOver() const { return recorder_ || publisher_; }
  // Offers a frame in the picture buffer's layout to the recording and the stream, where
  // there are.
  void RecordFrame(const uint8_t* bits, std::chrono::steady_clock::time_point grabbed);
  // Whether the window shows its kept frame, as after KeepFrame; until then a repaint
  // shows the frame kept before.
  bool PersistentDrawing() const { return persistentDrawing_; }

  // Before the first frame: a black picture of the picture size.
  const KeptPicture& PersistentImage() const override;
  // A frame counts as shown once it is in the kept picture, the second paint of a cycle.
  const FrameRateMeter* FrameRate() const override { return &frameRate_; }
  void SetLiveDisplay(int liveDisplay) { liveDisplay_ = liveDisplay; }
  int LiveDisplay() const override { return liveDisplay_; }
  // True once the window's closing rules have run; it is deleted soon after.
  bool Closed() const { return closed_; }

  // The client area is the picture size live start asked for.
  void SetPictureSize(QSize size);
  QSize sizeHint() const override { return pictureSize_; }

 signals:
  // The window has closed while it was published, and has let go of its publisher: the
  // stream is the publishing's to end.
  void PublisherReleased(const FrameSink* publisher);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // On a device other than a raster image: the frame painted converted, as a picture.
  void PaintConverted(QPainter& painter, const QRect& area);
  void RefreshMotionMark(std::chrono::steady_clock::time_point now);

  MenuRules& rules_;
  LiveSource source_;
  FieldOrder fieldOrder_ = FieldOrder::Progressive;
  std::string caption_;
  MotionHold motion_;
  bool marked_ = false;
  // Drops the mark once the hold has run out, frames or none.
  QTimer markTimer_;
  QSize pictureSize_;
  bool persistentDrawing_ = false;
  bool closed_ = false;
  KeptDib kept_;
  // What a snapshot or a save reads before the first frame.
  KeptPicture blank_;
  int liveDisplay_ = 0;
  // The frame PaintFrame is painting, for the paint it asks for.
  DibView onScreen_;
  // The fallback's picture of the frame on screen, allocated when its size changes.
  KeptPicture screenPicture_;
  FrameRateMeter frameRate_;
  std::shared_ptr<FrameRecorder> recorder_;
  std::shared_ptr<FrameSink> publisher_;
};
