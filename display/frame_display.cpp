/*
 * Builds the display header from the acquisition settings, paints a frame through a
 * DrawingSurface, and sizes the picture buffer. PrepareBitmapInfo fills state.DisplayBitmap, the
 * header ShowFrame paints with. PictureBufferBytes rounds width and height the same way, so its
 * buffer holds every padded row that header describes.
 */
#include "display/frame_display.h"

#include "core/platform.h"
#include "core/program_state.h"
#include "core/round_half_even.h"
#include "display/dib_frame.h"
#include "display/drawing_surface.h"

void PrepareBitmapInfo(ProgramState& state) {
  DisplayBitmapInfo& info = state.DisplayBitmap;
  // Entry i is grey level i in all three channels, so an 8-bit pixel's value is its brightness.
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<uint8_t>(i);
    info.bmiColors[i] = {level, level, level, 0};
  }
  const AcquisitionSettings& settings = state.Settings;
  BitmapInfoHeader& header = info.bmiHeader;
  // Zeroing first leaves compression and the other fields at 0, which is uncompressed; 40 is the
  // size of the classic BITMAPINFOHEADER.
  header = {};
  header.biSize = 40;
  header.biWidth = RoundHalfEven32(settings.ImageWidth);
  header.biHeight = RoundHalfEven32(settings.ImageHeight);
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(RoundHalfEven16(settings.BitsPerPixel));
}

void ShowFrame(DrawingSurface& hDC, const DisplayBitmapInfo& info, ProgramState& state,
               Platform& platform) {
  ShowFrame(hDC, info, state.CurrentPictureBuffer, state, platform);
}

void ShowFrame(DrawingSurface& hDC, const DisplayBitmapInfo& info, const uint8_t* bits,
               ProgramState& state, Platform& platform) {
  const BitmapInfoHeader& header = info.bmiHeader;
  const auto lines =
      static_cast<int16_t>(hDC.DrawBitmap(info, bits, header.biWidth, header.biHeight));
  // Any nonzero line count is success. 0 shows the message and sets StopLive to -1.
  if (lines != 0) return;
  platform.ShowMessage(kPaintFailedMessage);
  state.StopLive = -1;
}

int32_t PictureBufferBytes(const AcquisitionSettings& settings) {
  // Any format other than kRgb24 counts as 8-bit grey.
  const int bitCount = settings.Field1.PixelFormat == kRgb24 ? 24 : 8;
  // The multiplication is done in 64 bits before narrowing. A 720-wide 24-bit row is 2160 bytes,
  // and 576 rows give 1,244,160. An 8-bit row 721 wide pads to 724.
  const int64_t bytes = int64_t{DibRowBytes(RoundHalfEven32(settings.ImageWidth), bitCount)} *
                        RoundHalfEven32(settings.ImageHeight);
  return static_cast<int32_t>(bytes);
}
