#pragma once

#include <cstdint>

#include "display/picture_window.h"

struct DisplayBitmapInfo;

// The two pictures of a live window: the one its screen shows and the one it keeps. A
// grab cycle paints each frame onto the screen and at once into the kept picture; the
// kept paint then takes over the screen's picture of that very frame instead of
// converting it a second time.
class LivePictures {
 public:
  int DrawOnScreen(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);
  int DrawIntoKept(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);

  const KeptPicture& Screen() const { return screen_; }
  const KeptPicture& Kept() const { return kept_; }

 private:
  struct Frame {
    const uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    int32_t BitmapWidth = 0;
    int32_t BitmapHeight = 0;
    uint16_t BitCount = 0;
    bool operator==(const Frame&) const = default;
  };
  static Frame FrameOf(const DisplayBitmapInfo& info, const uint8_t* bits, int width, int height);

  KeptPicture screen_;
  KeptPicture kept_;
  // The frame the screen picture holds and the kept one not yet; none when Bits is null.
  Frame onScreenOnly_;
  int onScreenLines_ = 0;
};
