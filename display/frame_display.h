#pragma once

#include <cstdint>

class DrawingSurface;
class Platform;
struct AcquisitionSettings;
struct DisplayBitmapInfo;
struct ProgramState;

// The message a paint that drew nothing shows.
inline constexpr const char* kPaintFailedMessage = "error: StretchDIBits copied 0 pixellines";

// Fills the program-wide display header from the settings: the picture's size and depth,
// and the 256-entry grey colour table that 8-bit pixels are painted through.
void PrepareBitmapInfo(ProgramState& state);

// Paints the frame at CurrentPictureBuffer 1:1 at the surface's top left, laid out and
// sized as `info` says (the header PrepareBitmapInfo made from ImageWidth and ImageHeight
// when the live display started). A paint that draws nothing is reported and stops the
// live display after its current pass.
void ShowFrame(DrawingSurface& hDC, const DisplayBitmapInfo& info, ProgramState& state,
               Platform& platform);
// The same for the frame at `bits`, laid out as the one at CurrentPictureBuffer: the
// deinterlaced picture of a full frame.
void ShowFrame(DrawingSurface& hDC, const DisplayBitmapInfo& info, const uint8_t* bits,
               ProgramState& state, Platform& platform);

// Bytes of a picture buffer that holds a frame of the settings in padded rows, so that
// painting it never reads past its end.
int32_t PictureBufferBytes(const AcquisitionSettings& settings);
