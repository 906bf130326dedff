#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boards/common/image_geometry.h"
#include "boards/common/video_palette.h"

struct AVFrame;
struct SwsContext;

// Turns a decoded picture into the picture buffer as the geometry asks, with libswscale:
// the whole picture scaled to the field's resolution (twice its lines for a full frame,
// whose fields are the even and odd lines), the window cut from it, grey or
// blue-green-red, rows bottom-up and padded to 4 bytes, black beyond the scaled picture.
// Never writes past the buffer's size; when the buffer holds fewer rows than the picture,
// the bottom rows are the ones left out.
class FrameScaler {
 public:
  FrameScaler() = default;
  ~FrameScaler();
  FrameScaler(const FrameScaler&) = delete;
  FrameScaler& operator=(const FrameScaler&) = delete;

  void SetGeometry(const ImageGeometry& geometry);
  // Brightness, contrast and saturation act on the conversion of colour pictures.
  void SetAdjustments(const VideoAdjustments& adjustments);
  // Answers false, writing nothing, when libswscale cannot convert the picture.
  bool Write(const AVFrame& frame, uint8_t* buffer, size_t size);

 private:
  bool Prepare(const AVFrame& frame);

  ImageGeometry geometry_;
  VideoAdjustments adjustments_;
  bool adjusted_ = false;
  SwsContext* context_ = nullptr;
  // The picture scaled, before the window is cut from it.
  std::vector<uint8_t> scaled_;
  int scaledWidth_ = 0;
  int scaledLines_ = 0;
  int scaledStride_ = 0;
};
