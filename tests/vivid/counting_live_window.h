#pragma once

#include <string>

#include "acquisition/live_window_port.h"
#include "driver/drawing_surface.h"

// A live window without a window: counts the frames painted onto its screen side and
// those of them that show a picture (more than one level of grey or colour in the
// buffer), so a console run can tell that pictures arrived.
class CountingLiveWindow : public LiveWindowPort {
 public:
  explicit CountingLiveWindow(std::string caption) : caption_(std::move(caption)) {}

  void SetPersistentDrawing(bool on) override { persistent_ = on; }
  DrawingSurface* DeviceContext() override { return persistent_ ? &kept_ : &screen_; }

  const std::string& Caption() const { return caption_; }
  int Frames() const { return screen_.frames; }
  int Pictures() const { return screen_.pictures; }

 private:
  struct Surface : DrawingSurface {
    int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                   int height) override;
    int frames = 0;
    int pictures = 0;
  };

  std::string caption_;
  bool persistent_ = false;
  Surface screen_;
  Surface kept_;
};
