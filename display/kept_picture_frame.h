#pragma once

#include <cstdint>

struct DisplayBitmapInfo;
struct KeptPicture;

// Draws a frame into a kept picture: one pass that flips the bottom-up rows and turns
// them into the 32-bit pixels Qt copies straight to a window. The picture's image is
// allocated only when the frame's size changes, so a running live display allocates
// nothing per frame. Returns the lines drawn, 0 when nothing could be drawn.
int DrawFrame(KeptPicture& picture, const DisplayBitmapInfo& info, const uint8_t* bits, int width,
              int height);
