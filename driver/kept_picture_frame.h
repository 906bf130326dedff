#pragma once

#include <functional>

#include "driver/drawing_surface.h"

struct KeptPicture;

// Draws a frame into a kept picture: one pass that flips the bottom-up rows and turns
// them into the 32-bit pixels Qt copies straight to a window. The picture's image is
// allocated only when the frame's size changes, so a running live display allocates
// nothing per frame.
int DrawFrame(KeptPicture& picture, const DisplayBitmapInfo& info, const uint8_t* bits, int width,
              int height);

// A device context that draws into a kept picture and then tells its owner, e.g. a
// window that shows the picture on the screen at once.
class KeptPictureSurface final : public DrawingSurface {
 public:
  explicit KeptPictureSurface(KeptPicture& picture, std::function<void()> drawn = {})
      : picture_(picture), drawn_(std::move(drawn)) {}

  int DrawBitmap(const DisplayBitmapInfo& info, const uint8_t* bits, int width,
                 int height) override;

 private:
  KeptPicture& picture_;
  std::function<void()> drawn_;
};
