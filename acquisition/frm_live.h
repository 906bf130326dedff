#pragma once

#include <QWidget>

#include "driver/drawing_surface.h"
#include "driver/live_pictures.h"
#include "shell/frame_rate_meter.h"
#include "shell/picture_window.h"

class MenuRules;

// A live window: shows the frames of one channel of one grabber and keeps the last one.
// Opening it counts it among the open windows and enables "Sna&pshot"; closing it stops
// the live display (MenuRules has the rules).
class frmLive : public QWidget, public PictureWindow {
  Q_OBJECT

 public:
  explicit frmLive(MenuRules& rules, QWidget* parent = nullptr);

  // Off: the device context draws onto the screen. On: into the kept picture, which the
  // window then repaints from when it is uncovered.
  void SetPersistentDrawing(bool on) { persistent_drawing_ = on; }
  bool PersistentDrawing() const { return persistent_drawing_; }
  DrawingSurface& DeviceContext();

  const KeptPicture& PersistentImage() const override { return pictures_.Kept(); }
  // A frame counts as shown once it is in the kept picture, the second paint of a cycle.
  const FrameRateMeter* FrameRate() const override { return &frame_rate_; }
  // True once the window's closing rules have run; it is deleted soon after.
  bool Closed() const { return closed_; }

  // The client area is the picture size live start asked for.
  void SetPictureSize(QSize size);
  QSize sizeHint() const override { return picture_size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window's two device contexts.
  class ScreenSurface final : public DrawingSurface {
   public:
    explicit ScreenSurface(frmLive& window) : window_(window) {}
    int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                   int height) override;

   private:
    frmLive& window_;
  };
  class KeptSurface final : public DrawingSurface {
   public:
    explicit KeptSurface(frmLive& window) : window_(window) {}
    int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                   int height) override;

   private:
    frmLive& window_;
  };

  const KeptPicture& Shown() const {
    return persistent_drawing_ ? pictures_.Kept() : pictures_.Screen();
  }

  MenuRules& rules_;
  QSize picture_size_;
  bool persistent_drawing_ = false;
  bool closed_ = false;
  LivePictures pictures_;
  FrameRateMeter frame_rate_;
  ScreenSurface screen_surface_{*this};
  KeptSurface kept_surface_{*this};
};
